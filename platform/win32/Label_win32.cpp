// The window's windowless labels: a change of text or width asks for a repaint of what it touches.
#include "platform/win32/Label_win32.h"

#include <algorithm>

namespace sorvane::win32 {

Label::Label(const layout::LabelStyle& style, int row, IRepaint& owner)
    : style_(&style),
      rect_(layout::RectOf(style, row)),
      drawnWidth_(rect_.width),
      caption_(style.caption),
      owner_(owner) {}

void Label::SetCaption(const std::wstring& text) {
  if (text == caption_) return;
  caption_ = text;
  owner_.Repaint(Area());
}

void Label::SetWidth(float pixels) {
  const int width = layout::CoverPixels(pixels);
  if (width == drawnWidth_) return;
  const RECT before = Frame();
  drawnWidth_ = width;
  // Both frames share their left, top and bottom: the wider one holds the other.
  RECT both = Frame();
  both.right = std::max(both.right, before.right);
  owner_.Repaint(both);
}

RECT Label::Frame() const {
  return {rect_.x, rect_.y, rect_.x + drawnWidth_, rect_.y + rect_.height};
}

RECT Label::Area() const {
  return {rect_.x, rect_.y, rect_.x + std::max(drawnWidth_, rect_.width), rect_.y + rect_.height};
}

}  // namespace sorvane::win32
