// The design play target compares its two runs only when they took the same steps: a dialog that the clock
// closed by force, because the machine was busy, marks the run it came in.
#include "editor/MainFrame.h"
#include "editor/WorldHistory.h"
#include "engine/base/Utilities.h"
#include "fuzz/DesignDialogSteps.h"
#include "fuzz/DesignPlaySupport.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct PatienceCase
{
    int nDialogMs;
    int nStepMs;
    const char* pLate; // the runs that the outcome names
};

TEST(DesignPlayPatience, ADialogClosedByTheClockMarksItsRun)
{
    // A record manager opened in both runs, with a rename or a delete in it.
    const fuzz::Bytes input = fuzz::MakeRenameDeleteInput(1, 2);
    const std::string& folder = fuzz::UseKitDataFolder();
    for (const PatienceCase& c :
         {PatienceCase{0, 0, "run with play, run alone"}, PatienceCase{60000, 300000, ""}})
    {
        fuzz::SetDialogPatience(c.nDialogMs, c.nStepMs);
        fuzz::DesignPlayOutcome outcome;
        {
            platform::RegDeleteKey(kEditorRegistryKey);
            CMainFrame frame;
            outcome = fuzz::RunDesignPlay(frame, folder, input.data(), input.size());
        }
        EXPECT_EQ(outcome.halt, "") << c.nDialogMs;
        DebugHaltReset();
        EXPECT_EQ(outcome.late, c.pLate) << c.nDialogMs << " ms\n" << fuzz::StepLog(outcome);
    }
}

} // namespace
