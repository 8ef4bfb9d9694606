// Driver sub-commands for the robustness runs: every row's key at once, every key text at once,
// no message box, keys pressed elsewhere, and what a plain library search would load.
#pragma once

#include "Driver_win32.h"

namespace driver {

// press-all: presses F1..F12 in turn with the window in front; each row must show its full bar.
int PressAll(const Args& args);
// key-texts <text1> ... <text12>: each row's key label shows the text given.
int KeyTexts(const Args& args);
// no-box: the program shows no message box.
int NoBox(const Args& args);
// keys-elsewhere <key>...: with the driver's own window in front, presses the keys; prints how
// many key-downs of each the driver's window got.
int KeysElsewhere(const Args& args);
// load-library <name>: loads a library by the system's search, as a program that gives no
// path would; prints the file that was loaded.
int LoadByName(const Args& args);

}  // namespace driver
