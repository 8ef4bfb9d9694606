// The client area's windowless labels: caption, tag and drawn width, painted by the canvas.
#pragma once

#include <string>

#include "platform/Seam.h"
#include "window/Layout.h"

namespace sorvane::fltk {

class LabelCanvas;

class Label : public ILabel {
 public:
  Label() = default;
  void Place(LabelCanvas& canvas, const layout::LabelStyle& style, int row);

  std::wstring Caption() const override { return caption_; }
  void SetCaption(const std::wstring& text) override;
  std::wstring Tag() const override { return tag_; }
  void SetTag(const std::wstring& text) override { tag_ = text; }
  void SetWidth(float pixels) override;

  // The label's full rectangle in client pixels, whatever its width.
  const layout::LabelRect& Rect() const { return rect_; }
  void Draw(int originX, int originY) const;

 private:
  LabelCanvas* canvas_ = nullptr;
  const layout::LabelStyle* style_ = nullptr;
  layout::LabelRect rect_{};
  std::wstring caption_;
  std::string utf8Caption_;
  std::wstring tag_;
  int widthPixels_ = 0;
};

}  // namespace sorvane::fltk
