// Every input that ever made a fuzz target crash, hang or misbehave, replayed through the target's entry.
// The inputs live in tests/fuzz/regressions/<target>/.
#include "fuzz/DesignPlaySupport.h"
#include "fuzz/FuzzSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

namespace fs = std::filesystem;

// The replay test finds inputs by looking up a folder for each target, so a folder with a misspelt
// or retired name would be skipped without a word. This check goes the other way, from folder to
// target, and fails on such a name.
TEST(FuzzRegressions, EveryFolderNamesATarget)
{
    for (const fs::directory_entry& folder : fs::directory_iterator(VELMORAN_FUZZ_REGRESSIONS))
    {
        if (folder.is_directory())
        {
            EXPECT_NE(fuzz::FindFuzzTarget(folder.path().filename().string()), nullptr) << folder.path();
        }
    }
}

TEST(FuzzRegressions, EveryTargetTakesAnEmptyInput)
{
    ASSERT_FALSE(fuzz::FuzzTargets().empty());
    for (const fuzz::FuzzTargetInfo& target : fuzz::FuzzTargets())
    {
        SCOPED_TRACE(target.name);
        // The call passes a null pointer with size 0, so an entry must not read its data before it
        // has looked at the size.
        target.entry(nullptr, 0);
    }
}

TEST(FuzzRegressions, KeptInputsReplayThroughTheirTargets)
{
    for (const fuzz::FuzzTargetInfo& target : fuzz::FuzzTargets())
    {
        const fs::path folder = fs::path(VELMORAN_FUZZ_REGRESSIONS) / target.name;
        // A target with no kept inputs has no folder, and a directory_iterator made on a missing
        // path throws.
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& input : fs::directory_iterator(folder))
        {
            SCOPED_TRACE(input.path().string());
            const fuzz::Bytes bytes = fuzz::ReadWholeFile(input.path().string());
            target.entry(bytes.data(), bytes.size());
        }
    }
}

TEST(FuzzRegressions, KeptDesignInputsNameEachStepBelowTheOperationCount)
{
    for (const fs::directory_entry& input :
         fs::directory_iterator(fs::path(VELMORAN_FUZZ_REGRESSIONS) / "design_play"))
    {
        const fuzz::Bytes bytes = fuzz::ReadWholeFile(input.path().string());
        // The first byte of each step is its operation; a cut-off last step is checked too.
        for (size_t i = 0; i < bytes.size(); i += fuzz::kDesignPlayStepBytes)
            EXPECT_LT(bytes[i], fuzz::kDesignPlayOpCount)
                << input.path() << ", step " << i / fuzz::kDesignPlayStepBytes;
    }
}

} // namespace
