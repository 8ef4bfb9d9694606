// The desktop look of the Linux build: one fixed palette of the classic desktop colours and a
// user-interface font that holds the Japanese menu texts.
#pragma once

#include <FL/Enumerations.H>

#include "core/Layout.h"
#include "core/Ports.h"

namespace sorvane::fltk {

// The font size of the menu, the labels and the warning box in logical pixels; FLTK's sizes
// are device pixels.
constexpr Fl_Fontsize kFontSize = 12;

// The font size in device pixels at `dpi`.
Fl_Fontsize FontSizeAt(int dpi);

Fl_Color ColorOf(SysColor color);
Fl_Color ColorOf(const layout::Color& color);

// Gives FLTK's own widgets (menu bar, drop-down, warning box) the same palette and font, the
// font at `dpi`. Call before any widget is made.
void ApplyDesktopLook(int dpi);

}  // namespace sorvane::fltk
