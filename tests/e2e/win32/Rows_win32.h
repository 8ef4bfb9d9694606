// Reading the timer window's client area: the bars, the texts and the separator.
#pragma once

#include <windows.h>

#include <string>

#include "Pixels_win32.h"
#include "core/Layout.h"

namespace driver {

// A label of the layout in device pixels of the client area, at the DPI the checks expect.
sorvane::layout::LabelRect Label(sorvane::layout::LabelArray array, int row);

// The client area as it shows now.
Image ClientImage(HWND window);

// The part of the row's bar that shows light cyan on its upper pixel rows, as "first-last"
// pixel offsets from the bar's left edge, or "none".
std::string BarState(HWND window, int row);
// The bar state of a full bar: everything inside the outline.
std::string FullBar(int row);

// Whether the row's time label (centred) or key label (left) shows this text.
bool TimeTextShows(HWND window, int row, const std::wstring& text, std::string& why);
bool KeyTextShows(HWND window, int row, const std::wstring& text, std::string& why);

// Whether client pixel rows 0 and 1 show the etched line (button shadow over 3D highlight)
// across the whole width.
bool SeparatorShows(HWND window, std::string& why);

// The client area's top left on the screen.
POINT ClientOrigin(HWND window);

}  // namespace driver
