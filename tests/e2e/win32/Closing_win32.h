// Driver sub-commands for the program's ends and its Windows-facing parts: closes that come
// while a modal loop runs, the keyboard hook against a stalled window thread, and the manifest.
#pragma once

#include "Driver_win32.h"

namespace driver {

// open-menu: opens the drop-down and leaves it open.
int OpenMenu(const Args& args);
// wait-box <title>: waits until the program shows a message box with this title (its window
// may still be hidden, as during start-up).
int WaitBox(const Args& args);
// box-on-screen <title>: waits for the program's message box with this title; says whether the
// box and each of its controls (the text, the button) lie wholly on the screen.
int BoxOnScreen(const Args& args);
// send-close close|session-end: posts WM_CLOSE, or sends WM_QUERYENDSESSION and WM_ENDSESSION
// as log-off does, to the program's window, shown or not.
int SendClose(const Args& args);
// hook-stall <library>: loads the hook library, attaches it to a window of the driver's own and
// keeps that window's thread busy for three seconds while F1..F12 are typed into another
// window; prints how many key-downs of each key the hook posted to the window.
int HookStall(const Args& args);
// manifest <program>: what the program's application manifest (RT_MANIFEST 1) asks for.
int Manifest(const Args& args);

}  // namespace driver
