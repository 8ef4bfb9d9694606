// What every driver sub-command shares: the window it acts on, how long it waits, how it
// reports, and a window of its own to press keys in.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#ifndef SORVANE_E2E_CAPTION
#error "the build names the caption of the program's window in SORVANE_E2E_CAPTION"
#endif

namespace driver {

using Args = std::vector<std::wstring>;

// The caption the built program gives its window, from the build's version.
inline constexpr const wchar_t* kCaption = SORVANE_E2E_CAPTION;
// Seconds to wait for anything that should come at once.
inline constexpr double kTimeout = 20;

std::string Utf8(const std::wstring& text);

// Prints the text as the sub-command's one line of output; the exit code for `ok`.
int Say(bool ok, const std::string& text);

// The program's visible window, waited for; ends the driver with exit code 2 when none comes.
HWND Target();

// What the system sends the window at log-off: may the session end, then it ends. False when the
// window says the session may not end.
bool EndSessionOf(HWND window);

// Key-downs (plain or with Alt) a window got, by virtual-key code.
using KeyDowns = std::map<WPARAM, int>;
// Opens a window of the driver's own, brings it to the front and presses the keys there; waits
// until each key has come down there, or the time is up, and a moment longer for any second
// key-down. Null when the window could not be brought to the front.
std::optional<KeyDowns> PressInOwnWindow(const std::vector<WORD>& keys);

}  // namespace driver
