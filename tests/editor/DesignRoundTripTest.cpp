// The designer's round trip against test play: the same editor commands on the demo world, once alone and
// once with the party playing between them (monsters led across the surface border both ways, Test >
// Reset among the steps), save the same file byte for byte, and Test > Reset after the play gives the world
// that Test > Reset gives without it. No reference names nothing after a step that did not before it, nor
// after the save and the load. Each seed makes a few hundred steps of editing and play; the renames and
// deletes of every record manager come in seeds of their own, and so do deletes with Delete on positions.
#include "editor/MainFrame.h"
#include "engine/base/Utilities.h"
#include "fuzz/DesignDialogSteps.h"
#include "fuzz/DesignPlaySupport.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

constexpr int kSteps = 250;

constexpr int kRenameDeleteSteps = 30;
constexpr int kDeleteSteps = 13;

class DesignRoundTrip : public testing::TestWithParam<uint32_t>
{
protected:
    void Expect(const fuzz::Bytes& input);
};

TEST_P(DesignRoundTrip, TheSameEditsWithAndWithoutPlaySaveTheSameWorldAndResetGivesItBack)
{
    Expect(fuzz::MakeDesignPlayInput(GetParam(), kSteps));
}

// Seeds 1 to 5 pass through every manager.
class DesignRenamesAndDeletes : public DesignRoundTrip
{
};

TEST_P(DesignRenamesAndDeletes, InEveryManagerLeaveNoReferenceNamingNothing)
{
    Expect(fuzz::MakeRenameDeleteInput(GetParam(), kRenameDeleteSteps));
}

// Seeds 1 to 3 pass through every manager; after each delete the designer presses Delete on a position of
// the design that holds a pile, an object or a creature, and the party plays on.
class DesignDeletesUnderPlay : public DesignRoundTrip
{
};

TEST_P(DesignDeletesUnderPlay, InEveryManagerAndOnThePositionsLeavePlayOnWhatIsThere)
{
    Expect(fuzz::MakeDeleteInput(GetParam(), kDeleteSteps));
}

void DesignRoundTrip::Expect(const fuzz::Bytes& input)
{
    testing_support::InstallKitData();
    // The two runs are compared: no dialog may be closed by force in one of them only because the machine
    // was busy. The patience still ends a dialog that never closes.
    fuzz::SetDialogPatience(60000, 300000);
    CMainFrame frame;
    const fuzz::DesignPlayOutcome outcome =
        fuzz::RunDesignPlay(frame, testing_support::DataFolder(), input.data(), input.size());

    // The halt is reported here with the step it came in.
    EXPECT_EQ(outcome.halt, "");
    DebugHaltReset();
    EXPECT_EQ(outcome.partyCell, "");
    EXPECT_EQ(outcome.check, "");
    EXPECT_EQ(outcome.resaved, "");
    EXPECT_FALSE(outcome.fileAlone.empty());
    EXPECT_NE(outcome.alone, "");
    EXPECT_EQ(fuzz::SavedFileDifference(outcome), "")
        << "the world saved with play differs from the one saved without";
    EXPECT_EQ(fuzz::DescribeDifference(outcome.alone, outcome.reset), "")
        << "Test > Reset after play does not give the world without play";
    if (HasFailure())
        ADD_FAILURE() << "steps of the run with play:\n" << fuzz::StepLog(outcome);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DesignRoundTrip, testing::Values(1u, 2u, 3u, 4u));
INSTANTIATE_TEST_SUITE_P(Seeds, DesignRenamesAndDeletes, testing::Values(1u, 2u, 3u, 4u, 5u));
INSTANTIATE_TEST_SUITE_P(Seeds, DesignDeletesUnderPlay, testing::Values(1u, 2u, 3u));

} // namespace
