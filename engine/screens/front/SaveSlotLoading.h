#pragma once

class CGameForm;
class CProgressForm;

// What a failed load of a saved game shows.
inline constexpr const char* kLoadFailedText = "The saved game could not be loaded.";

// Loads the save slot with "Loading..." in the progress box over the form: the play music stops and the
// stacked screens close first. The save manager's result; 0 without a game or save manager.
int LoadSaveSlotWithProgress(CGameForm& form, CProgressForm& progress, unsigned nSlot);
