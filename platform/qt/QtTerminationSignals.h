#pragma once
#include <functional>

namespace platform
{

// Makes SIGTERM and SIGINT run onSignal inside the Qt event loop, once for each signal that arrives, so
// that a logout, a shutdown or Ctrl+C ends the program as a desktop program ends. Call it once, after the
// QApplication exists.
void CallOnTerminationSignals(std::function<void()> onSignal);

} // namespace platform
