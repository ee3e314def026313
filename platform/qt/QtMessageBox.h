#pragma once

namespace platform
{

// Makes platform::MessageBox show a modal QMessageBox over the active window.
void InstallQtMessageBox();

} // namespace platform
