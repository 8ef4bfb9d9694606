// The text of a message box broken into lines that fit the screen it shows on.
#pragma once

#include <windows.h>

#include <string>

namespace sorvane::win32 {

// `text` broken where a line in the message font would be wider than the work area of the
// monitor nearest `owner` (the primary one without an owner) leaves beside the box's icon and
// margins. A message box grows as wide as its longest unbroken word, so a long folder name in
// it would push its text and its button past the screen's edge.
std::wstring FitMessageText(HWND owner, const std::wstring& text);

// MessageBoxW with its text fitted to the screen; its answer is not needed.
void ShowMessageBox(HWND owner, const std::wstring& text, const wchar_t* caption,
                    UINT style) noexcept;

}  // namespace sorvane::win32
