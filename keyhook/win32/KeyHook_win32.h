// What KeyHook.dll and the program agree on beyond its two entries.
#pragma once

#include <windows.h>

namespace keyhook {

// F1..F12 typed while the window's thread runs the move loop of the window (its title bar
// dragged, or the keyboard move of its system menu). That loop takes every key-down for itself,
// so a key is handed over as this message, which it dispatches: wParam is the virtual-key code.
constexpr UINT kMoveLoopKey = WM_APP + 0x4B;

}  // namespace keyhook
