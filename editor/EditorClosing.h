#pragma once

// Closes the editor's windows as a logout, a shutdown or Ctrl+C asks: the open modal dialogs first,
// innermost first, each given the event loop back so that the one below it can end, then the main
// window, which asks to save a changed world. Ends the message loop once the main window is gone. A
// dialog that refuses to close is left to the main window's own closing.
void CloseEditorWindows();
