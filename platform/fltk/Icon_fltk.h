// The program's icon for the window manager: a white window with a cyan title bar and a grey
// shadow, drawn as the committed PNGs are.
#pragma once

#include <vector>

namespace sorvane::fltk {

// _NET_WM_ICON data for the icon at 16, 32 and 48 pixels: width, height, then ARGB rows.
std::vector<unsigned long> NetWmIcon();

}  // namespace sorvane::fltk
