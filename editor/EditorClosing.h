#pragma once
#include <functional>

// Ends the editor as a logout, a shutdown or Ctrl+C asks: within moments, asking nothing and writing
// nothing. From then on no message waits for an answer (it goes to the diagnostic output with its most
// careful answer) and the main window closes without its save question. The open modal dialogs close
// first, innermost first, each given the event loop back so that the one below it can end, then the main
// window; endLoops then ends the message loops, also that of a dialog that refused to close.
void CloseEditorWindows(std::function<void()> endLoops);
