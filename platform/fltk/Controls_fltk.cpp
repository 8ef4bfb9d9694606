// A label of the client area: its texts and width, and how it paints itself.
#include "platform/fltk/Controls_fltk.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cmath>

#include "platform/fltk/Canvas_fltk.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane::fltk {

using layout::Border;

void Label::Place(LabelCanvas& canvas, const layout::LabelStyle& style, int row) {
  canvas_ = &canvas;
  style_ = &style;
  rect_ = layout::RectOf(style, row);
  widthPixels_ = rect_.width;
  SetCaption(style.caption);
}

void Label::SetCaption(const std::wstring& text) {
  if (text == caption_) return;
  caption_ = text;
  utf8Caption_ = EncodeUtf8(caption_);
  canvas_->DamageClient(rect_);
}

void Label::SetWidth(float pixels) {
  const int width = layout::CoverPixels(pixels);
  if (width == widthPixels_) return;
  widthPixels_ = width;
  // The old and the new width both lie within the label's own rectangle.
  canvas_->DamageClient(rect_);
}

void Label::Draw(int originX, int originY) const {
  const int x = originX + rect_.x, y = originY + rect_.y, w = widthPixels_, h = rect_.height;
  if (w <= 0) return;
  const layout::LabelStyle& s = *style_;
  const Fl_Color background = ColorOf(s.background);
  int inset = 0;
  if (s.border == Border::Sunken) {
    fl_draw_box(s.transparent ? FL_THIN_DOWN_FRAME : FL_THIN_DOWN_BOX, x, y, w, h, background);
    inset = Fl::box_dx(FL_THIN_DOWN_BOX);
  } else {
    if (!s.transparent) {
      fl_color(background);
      fl_rectf(x, y, w, h);
    }
    if (s.border == Border::Flat) {
      // The flat outline is drawn in the label's text colour, inside its rectangle.
      fl_color(ColorOf(s.text));
      fl_rect(x, y, w, h);
      inset = 1;
    }
  }
  if (utf8Caption_.empty()) return;
  fl_push_clip(x + inset, y + inset, w - 2 * inset, h - 2 * inset);
  fl_font(FL_HELVETICA, kFontSize);
  fl_color(ColorOf(s.text));
  const int textWidth = static_cast<int>(std::lround(fl_width(utf8Caption_.c_str())));
  const int left = s.align == layout::Align::Center ? x + (w - textWidth) / 2 : x + inset + 1;
  // A label draws its caption from its top edge.
  fl_draw(utf8Caption_.c_str(), left, y + inset + fl_height() - fl_descent());
  fl_pop_clip();
}

}  // namespace sorvane::fltk
