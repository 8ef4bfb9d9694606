// The classic desktop colour scheme, mapped from the system colours the layout names.
#include "platform/fltk/Palette_fltk.h"

#include <FL/Fl.H>

#include "core/DisplayScale.h"

namespace sorvane::fltk {
namespace {

struct Rgb {
  unsigned char r, g, b;
};

Rgb RgbOf(SysColor color) {
  switch (color) {
    case SysColor::Window:
      return {255, 255, 255};
    case SysColor::WindowText:
      return {0, 0, 0};
    case SysColor::BtnFace:
      return {212, 208, 200};
    case SysColor::BtnShadow:
      return {128, 128, 128};
    case SysColor::BtnText:
      return {0, 0, 0};
    case SysColor::Hilight3D:
      return {255, 255, 255};
  }
  return {0, 0, 0};
}

// FLTK 1.3 draws every glyph from the one face it is given, with no fallback: the face must
// hold the Japanese menu texts. The leading blank asks Xft for the regular style.
constexpr const char* kUiFace = " VL PGothic";

}  // namespace

Fl_Color ColorOf(SysColor color) {
  const Rgb c = RgbOf(color);
  return fl_rgb_color(c.r, c.g, c.b);
}

Fl_Color ColorOf(const layout::Color& color) {
  if (color.IsBarCyan()) return fl_rgb_color(layout::kBarRed, layout::kBarGreen, layout::kBarBlue);
  return ColorOf(color.system);
}

Fl_Fontsize FontSizeAt(int dpi) { return layout::ToDevice(kFontSize, dpi); }

void ApplyDesktopLook(int dpi) {
  const Rgb face = RgbOf(SysColor::BtnFace);
  const Rgb window = RgbOf(SysColor::Window);
  const Rgb text = RgbOf(SysColor::BtnText);
  Fl::background(face.r, face.g, face.b);
  Fl::background2(window.r, window.g, window.b);
  Fl::foreground(text.r, text.g, text.b);
  Fl::set_font(FL_HELVETICA, kUiFace);
  FL_NORMAL_SIZE = FontSizeAt(dpi);
}

}  // namespace sorvane::fltk
