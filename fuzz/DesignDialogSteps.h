#pragma once
#include "engine/base/PdbWriter.h"
#include "fuzz/DesignPlayReferences.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;

// The design play target's dialog steps: the record managers, the main window's menus, the side panel's
// Edit type and the position's properties, Test > Player and the map list, each driven as a user drives
// them from a few bytes; and the checks that follow every step.
namespace fuzz
{

using StepNoter = std::function<void(const std::string&)>;

// The bytes of a step after its operation.
struct DialogStepBytes
{
    uint8_t a, b, c, d, e;
};

// A record manager of the World menu or its Advanced menu: a world of the filter, a row, then Delete,
// Clone, Edit (which renames or changes the record in the kind's dialog) or Add, and Ok.
void RunRecordStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note);

// Record steps made of renames and deletes: in the managers in turn from one the seed chooses,
// Edit with a new id typed, then Delete; Manage Sounds on one of its lists, Manage Scenes now and then on its
// scene pictures.
std::vector<DialogStepBytes> RenameAndDeleteSteps(uint32_t nSeed, int nSteps);
// Record steps of deletes only: a Delete in each manager in turn from one the seed chooses.
std::vector<DialogStepBytes> DeleteSteps(uint32_t nSeed, int nSteps);

// The palette panel of a record's dialog (map object, monster and item types and spells), opened with Edit
// in its manager: a palette row, then Delete mostly, or Clone, Add or Edit, and the record's Ok or Cancel.
void RunPalettePanelStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note);

// The file pickers answered with the sample files (fuzz/DesignPlayFiles.h): File > Import (byte a a multiple of
// four), or a manager of records with pictures or sounds, Add or Edit in it, then in the record's dialog an
// upload, Finalize and Unfinalize as the bytes say, a few controls, and Ok or Cancel.
void RunFilesStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note);

// A dialog that the main window offers, on the editor's position and selected type: a menu item, the side
// panel's Edit type or the properties of the position or its monster. A few of its enabled controls are
// used, and of the dialogs these open in turn, then each closes with Ok or Cancel.
void RunDialogStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note);

// Test > Player while play runs: Add (b odd) or Remove in its list of items, spells, abilities or diseases
// (a modulo kTestPlayerListCount, in that order).
constexpr uint8_t kTestPlayerListCount = 4;
void RunTestPlayerStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note);

// A map chosen in the map list, now and then deleted with Map > Delete Map.
void RunMapListStep(CMainFrame& frame, const DialogStepBytes& bytes, const StepNoter& note);

// What must hold after every step of a run.
class DesignStepChecks
{
public:
    explicit DesignStepChecks(CMainFrame& frame);
    ~DesignStepChecks();

    // After the world loaded: what it and its base worlds save.
    void Start();
    // A description of the first fault after a step; empty when none. The party is checked in the run
    // with play only.
    std::string Check(bool bPlay);

private:
    CMainFrame& m_frame;
    std::unique_ptr<CPdbWriter> m_pLoaded;                 // the edited world as loaded
    std::vector<std::string> m_baseIds;                    // the base worlds, in the game's order
    std::vector<std::unique_ptr<CPdbWriter>> m_baseWorlds; // what each saves
    ReferenceCheck m_references;
};

// Counts a step of the kind; with VELMORAN_FUZZ_STEP_COUNTS set, WriteStepCounts writes the counts so far
// to the file it names (a %p in it the process's number), a "kind count" line each.
void CountStep(const std::string& kind);
void WriteStepCounts();
// Counting is on while the run with play runs, so that each step counts once.
void CountSteps(bool bOn);

// How long a dialog waits for its next action, and a step's dialogs all together, before they are closed by
// force. The fuzz target keeps them short; a test that compares two runs gives them room enough that a busy
// machine does not close a dialog in one run only.
void SetDialogPatience(int nDialogMs, int nStepMs);
// The dialogs closed by force so far because they were up too long: the clock closed them, not a step, and a
// busy machine closes them in one run and not in the other.
uint64_t LateCloseCount();
void CountLateClose();

} // namespace fuzz
