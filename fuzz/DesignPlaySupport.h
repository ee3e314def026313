#pragma once
#include "fuzz/DesignDump.h"
#include "fuzz/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMainFrame;

// The designer's round trip against test play: the same editor commands are applied to the demo world
// twice, once alone and once with test play between them. Both runs must save the same world, and Test >
// Reset must give the same world in memory after both. An input's bytes choose the commands and the play;
// the round trip test makes them from a seed, the fuzz target takes the fuzzer's.
namespace fuzz
{

// Every step of an input takes this many bytes: an operation and its parameters.
constexpr size_t kDesignPlayStepBytes = 6;
// The operations that a step's first byte names, read modulo this count. A kept input writes each below it,
// so that an operation added later leaves the kept input's steps as they were.
constexpr uint8_t kDesignPlayOpCount = 33;

// What the two runs of an input left.
struct DesignPlayOutcome
{
    Bytes fileAlone;                // the file that the run alone saved
    Bytes filePlayed;               // the file that the run with play saved
    std::string savedAlone;         // the world that the run alone saved, loaded again
    std::string savedPlayed;        // the world that the run with play saved, loaded again
    MapRecordList mapRecords;       // the maps' records in the file that the run alone saved
    std::string alone;              // the world in memory after the run alone and Test > Reset
    std::string reset;              // the world in memory after the run with play and Test > Reset
    std::vector<std::string> steps; // what each step of the run with play did
    std::string halt; // the first engine debug halt with the run and step it came in; empty when none
    // The first tick after which a creature shared the party's cell or the one its step goes into, with
    // the step it came in; empty when none.
    std::string partyCell;
    // The first step after which a check failed (fuzz/DesignDialogSteps.h), or the save and load after the
    // steps that changed what names nothing, with the fault; empty when none.
    std::string check;
    // How a saved world, loaded back and saved again, differs from the first save; empty when the same.
    std::string resaved;
    // The runs in which a dialog was closed by force for the time it was up; empty when none. The two runs
    // did not take the same steps then, and what they saved is not compared.
    std::string late;
};

// Runs the input's steps on a copy of the demo world of the data folder, first with play, then alone, in
// the editor given; the editor ends without a world. Messages are answered Yes or Ok meanwhile.
DesignPlayOutcome RunDesignPlay(CMainFrame& frame, const std::string& dataFolder, const uint8_t* pData,
                                size_t nSize);

// Where the file saved with play differs from the one saved without, byte for byte but for the dates of the
// saves, and how the worlds loaded from them differ; empty when the files are equal.
std::string SavedFileDifference(const DesignPlayOutcome& outcome);

// What each step of the run with play did, a numbered line each.
std::string StepLog(const DesignPlayOutcome& outcome);

// The bytes of an input of nSteps steps drawn from the seed, editor commands and play mixed as a designer
// who edits while the party plays.
Bytes MakeDesignPlayInput(uint32_t nSeed, int nSteps);

// The same with the dialog steps (fuzz/DesignDialogSteps.h) most of the steps.
Bytes MakeDialogStepsInput(uint32_t nSeed, int nSteps);

// The same with the file steps (fuzz/DesignPlayFiles.h) most of the steps.
Bytes MakeFileStepsInput(uint32_t nSeed, int nSteps);

// Renames and deletes in the record managers (fuzz/DesignDialogSteps.h), a few ticks of play now and then.
Bytes MakeRenameDeleteInput(uint32_t nSeed, int nSteps);

// Deletes in the record managers in turn (fuzz/DesignDialogSteps.h), each followed by Delete in the map view
// on a position of the design that holds a pile, an object or a creature, and a key of play.
Bytes MakeDeleteInput(uint32_t nSeed, int nSteps);

// Play by the user's own inputs (fuzz/DesignPlayInputs.h), an input for each of the runs that together reach
// every screen and form.
std::vector<Bytes> MakePlayInputInputs();
// The input of the run of that name; empty when no run has it.
Bytes MakePlayInputInput(const std::string& routeName);

// Test > Player's Add and Remove in each of its lists in turn, a few ticks of play after each.
Bytes MakeTestPlayerStepsInput();

} // namespace fuzz
