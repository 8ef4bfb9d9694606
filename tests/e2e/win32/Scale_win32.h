// The window at a display scale: the DPI it is drawn at, texts whole in their labels, and a
// change of DPI sent to it as the system sends one.
#pragma once

#include "Driver_win32.h"

namespace driver {

// "window <dpi> system <dpi>": the window's DPI as the system gives it to the program (its
// GetDpiForWindow, where the system has it) and the system's.
int DpiOf(const Args& args);
// Whether every key and time text lies whole inside its label at Dpi() (its ink short of the
// label's last inner row and column), and the caption bar shows the caption whole.
int TextsWhole(const Args& args);
// Whether each key label's sunken edge and each bar's outline (rows at rest) are the line
// thickness of Dpi() on every side.
int Borders(const Args& args);
// Sends the window WM_DPICHANGED for the DPI given, with a suggested rectangle at the window's
// top left, the outer size scaled from the system's DPI.
int DpiChanged(const Args& args);

}  // namespace driver
