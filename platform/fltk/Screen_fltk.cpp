// The screen's width from the X display, and the monitors from FLTK.
#include "platform/fltk/Screen_fltk.h"
// clang-format off: before the X headers, whose None macro would replace Border::None.
#include "core/Layout.h"
// clang-format on

#include <FL/Fl.H>
#include <FL/x.H>

namespace sorvane::fltk {

float Screen::WidthTwips() const {
  fl_open_display();
  return layout::PixelsToTwips(DisplayWidth(fl_display, fl_screen));
}

bool Screen::MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                             std::int32_t cy) const {
  for (int i = 0; i < Fl::screen_count(); ++i) {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, i);
    if (x < sx + sw && sx < x + cx && y < sy + sh && sy < y + cy) return true;
  }
  return false;
}

}  // namespace sorvane::fltk
