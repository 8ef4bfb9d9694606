// A label of the client area: its texts and width, and how it paints itself.
#include "platform/fltk/Label_fltk.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cmath>

#include "core/DisplayScale.h"
#include "platform/fltk/Canvas_fltk.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane::fltk {

using layout::Border;

void Label::Place(LabelCanvas& canvas, const layout::LabelStyle& style, int row, int dpi) {
  canvas_ = &canvas;
  style_ = &style;
  dpi_ = dpi;
  rect_ = layout::RectOf(style, row);
  device_ = layout::ToDevice(rect_, dpi);
  widthPixels_ = rect_.width;
  SetCaption(style.caption);
}

void Label::SetCaption(const std::wstring& text) {
  if (text == caption_) return;
  caption_ = text;
  utf8Caption_ = EncodeUtf8(caption_);
  canvas_->DamageClient(device_);
}

void Label::SetWidth(float pixels) {
  const int width = layout::CoverPixels(pixels);
  if (width == widthPixels_) return;
  widthPixels_ = width;
  // The old and the new width both lie within the label's own rectangle.
  canvas_->DamageClient(device_);
}

void Label::Draw(int originX, int originY) const {
  // A cover's right edge scales like any other edge, so a cover of 25 hides a quarter of its bar.
  const int x = originX + device_.x, y = originY + device_.y, h = device_.height;
  const int w = layout::ToDevice(rect_.x + widthPixels_, dpi_) - device_.x;
  if (widthPixels_ <= 0 || w <= 0) return;
  const layout::LabelStyle& s = *style_;
  const Fl_Color background = ColorOf(s.background);
  // Borders are one-pixel lines: as many of them inside each other as the line is thick.
  const int lines = layout::LineThickness(dpi_);
  int inset = 0;
  if (s.border == Border::Sunken) {
    fl_draw_box(s.transparent ? FL_THIN_DOWN_FRAME : FL_THIN_DOWN_BOX, x, y, w, h, background);
    for (int i = 1; i < lines; ++i)
      fl_draw_box(FL_THIN_DOWN_FRAME, x + i, y + i, w - 2 * i, h - 2 * i, background);
    inset = lines * Fl::box_dx(FL_THIN_DOWN_BOX);
  } else {
    if (!s.transparent) {
      fl_color(background);
      fl_rectf(x, y, w, h);
    }
    if (s.border == Border::Flat) {
      // The flat outline is drawn in the label's text colour, inside its rectangle.
      fl_color(ColorOf(s.text));
      for (int i = 0; i < lines; ++i) fl_rect(x + i, y + i, w - 2 * i, h - 2 * i);
      inset = lines;
    }
  }
  if (utf8Caption_.empty()) return;
  fl_push_clip(x + inset, y + inset, w - 2 * inset, h - 2 * inset);
  fl_font(FL_HELVETICA, FontSizeAt(dpi_));
  fl_color(ColorOf(s.text));
  const int textWidth = static_cast<int>(std::lround(fl_width(utf8Caption_.c_str())));
  // A left-aligned caption keeps a one-pixel gap to the border, scaled like any length.
  const int left = s.align == layout::Align::Center ? x + (w - textWidth) / 2
                                                    : x + inset + layout::ToDevice(1, dpi_);
  // A label draws its caption from its top edge.
  fl_draw(utf8Caption_.c_str(), left, y + inset + fl_height() - fl_descent());
  fl_pop_clip();
}

}  // namespace sorvane::fltk
