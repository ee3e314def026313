// The designer's round trip against test play (fuzz/DesignPlaySupport.h) with the input choosing the
// editor commands and the play: a world saved differently with play than without, a Test > Reset that does
// not give the world without play, a creature in the party's cell, or an engine debug halt is a finding.
#include "editor/MainFrame.h"
#include "editor/WorldHistory.h"
#include "fuzz/DesignPlaySupport.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A run of this many steps stays well inside the fuzzer's time limit for one input: the two runs load,
// save and load again the demo world with its base worlds, which takes most of a short input's time.
constexpr size_t kMaxInputSteps = 40;

[[noreturn]] void Finding(const std::string& what, const fuzz::DesignPlayOutcome& outcome)
{
    std::fprintf(stderr, "design_play: %s\n%s", what.c_str(), fuzz::StepLog(outcome).c_str());
    std::fflush(stderr);
    std::abort();
}

// The editor's windows need an application; the fuzzer's program has none of its own. It lives as long as
// the program.
void NeedApplication()
{
    if (QApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_design_play";
    static char* argv[] = {name, nullptr};
    static QApplication* pApplication = new QApplication(argc, argv);
    pApplication->setQuitOnLastWindowClosed(false);
}

std::vector<fuzz::Bytes> DesignSeeds()
{
    constexpr int kSeedSteps = 20;
    std::vector<fuzz::Bytes> seeds;
    for (uint32_t nSeed = 1; nSeed <= 8; ++nSeed)
        seeds.push_back(fuzz::MakeDesignPlayInput(nSeed, kSeedSteps));
    for (uint32_t nSeed = 1; nSeed <= 4; ++nSeed)
        seeds.push_back(fuzz::MakeDialogStepsInput(nSeed, kSeedSteps));
    for (uint32_t nSeed = 1; nSeed <= 4; ++nSeed)
        seeds.push_back(fuzz::MakeFileStepsInput(nSeed, kSeedSteps));
    seeds.push_back(fuzz::MakeTestPlayerStepsInput());
    // Renames and deletes: each seed starts in another manager, and together they pass through all.
    constexpr int kRenameDeleteSteps = 30;
    for (uint32_t nSeed = 1; nSeed <= 6; ++nSeed)
        seeds.push_back(fuzz::MakeRenameDeleteInput(nSeed, kRenameDeleteSteps));
    // A delete in every manager and on positions of piles, objects and creatures, with play between.
    constexpr int kDeleteSteps = 13;
    for (uint32_t nSeed = 1; nSeed <= 3; ++nSeed)
        seeds.push_back(fuzz::MakeDeleteInput(nSeed, kDeleteSteps));
    for (fuzz::Bytes& input : fuzz::MakePlayInputInputs())
        seeds.push_back(std::move(input));
    return seeds;
}

} // namespace

// The font configuration library under Qt's font database loses a few bytes when it first sets up, which
// the leak checker would report as the first input's finding.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

VELMORAN_FUZZ_TARGET(design_play, DesignSeeds)
{
    const std::string& folder = fuzz::UseKitDataFolder();
    NeedApplication();
    fuzz::DesignPlayOutcome outcome;
    {
        // The editor registers itself with the engine: it lives for this input only, so that the other
        // targets of a program that holds them all play without it. It starts as on a first start: the
        // worlds of the last input are no recent worlds that it offers to load.
        platform::RegDeleteKey(kEditorRegistryKey);
        CMainFrame frame;
        outcome = fuzz::RunDesignPlay(frame, folder, pData,
                                      std::min(nSize, kMaxInputSteps * fuzz::kDesignPlayStepBytes));
    }
    if (!outcome.halt.empty())
        Finding(outcome.halt, outcome);
    if (!outcome.partyCell.empty())
        Finding(outcome.partyCell, outcome);
    if (!outcome.check.empty())
        Finding(outcome.check, outcome);
    if (!outcome.resaved.empty())
        Finding("the saved world loaded back saves other bytes: " + outcome.resaved, outcome);
    // A dialog that the clock closed in one run only makes the runs differ by the machine's load.
    if (!outcome.late.empty())
        return;
    const std::string saved = fuzz::SavedFileDifference(outcome);
    if (!saved.empty())
        Finding("the world saved with play differs from the one saved without: " + saved, outcome);
    const std::string reset = fuzz::DescribeDifference(outcome.alone, outcome.reset);
    if (!reset.empty())
        Finding("Test > Reset after play does not give the world without play: " + reset, outcome);
}
