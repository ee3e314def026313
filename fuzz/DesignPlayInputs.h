#pragma once
#include "fuzz/DesignDialogSteps.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;

// The design play target's play by the user's own inputs (fuzz/PlayInputs.h): the party put beside a person,
// a thing or a pile of the demo world as the designer puts it (the map view's position and Enter) and the
// thing pressed where the view draws it; taps on the forms the game shows, found by command, by place among
// the form's widgets, rows and cells, or at a point; drags; the main window's keys and test buttons; and
// the dialogs' own buttons. A talk, an item list or a scene that a press opens runs in its dialog as play
// routes it, and the steps of this kind that follow play in that dialog until one that a user makes outside
// it comes: then the dialog ends with its own button.
namespace fuzz
{

// What the run gives these steps.
struct PlayInputHooks
{
    // A tick of play in the main window, the events it posts handled.
    std::function<void()> tick;
    StepNoter note;
    // Runs the input's next step as the run runs every step, when it is a step of this kind whose bytes
    // take() accepts; false when it is not, or when no step is left.
    std::function<bool(const std::function<bool(const DialogStepBytes&)>& take)> runNextIf;
};

class PlayInputSteps
{
public:
    PlayInputSteps(CMainFrame& frame, PlayInputHooks hooks);
    ~PlayInputSteps();
    PlayInputSteps(const PlayInputSteps&) = delete;
    PlayInputSteps& operator=(const PlayInputSteps&) = delete;

    // One step: byte a chooses what the user does, the others where and how; the ticks after it come
    // from byte e.
    void Run(const DialogStepBytes& bytes);

private:
    class Player;
    std::unique_ptr<Player> m_pPlayer;
};

// A run of these steps, named by where it goes.
struct PlayInputRoute
{
    std::string name;
    std::vector<DialogStepBytes> steps;
};

// Runs that reach, between them, every screen and form a player opens in the demo world.
std::vector<PlayInputRoute> PlayInputRoutes();

} // namespace fuzz
