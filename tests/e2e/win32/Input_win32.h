// How the driver finds windows and acts on them: real key presses and mouse clicks.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace driver {

// Polls `done` every few milliseconds, pumping the driver's own messages, until it holds or
// `seconds` have passed.
bool PollUntil(double seconds, const std::function<bool()>& done);

// A visible top-level window with this caption, or null.
HWND FindVisible(const std::wstring& caption);
// A visible top-level window of this class that belongs to the given window's process.
HWND FindOfClassInProcess(const wchar_t* className, HWND sameProcessAs,
                          const std::wstring& caption = L"");

// Makes the window the foreground window and waits until it is.
bool BringToFront(HWND window, double seconds);

// A virtual-key code from a name: F1..F24, Escape, Enter, Space, Tab, Back, Left, Delete, Shift,
// Control, Alt, LWin, A..Z, 0..9; 0 when unknown.
WORD KeyCode(const std::string& name);
// Presses and releases the keys in order through SendInput, holding `modifier` (0 for none).
void PressKey(WORD key, WORD modifier = 0);

// Moves the mouse to a screen point and clicks the left button there.
void ClickAt(POINT screen);

}  // namespace driver
