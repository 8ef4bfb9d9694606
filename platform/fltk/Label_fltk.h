// The client area's windowless labels: caption, tag and drawn width, painted by the canvas.
#pragma once

#include <string>

#include "core/Layout.h"
#include "core/Ports.h"

namespace sorvane::fltk {

class LabelCanvas;

class Label : public ILabel {
 public:
  Label() = default;
  // The label of `style` in row `row`, drawn at `dpi`.
  void Place(LabelCanvas& canvas, const layout::LabelStyle& style, int row, int dpi);

  std::wstring Caption() const override { return caption_; }
  void SetCaption(const std::wstring& text) override;
  std::wstring Tag() const override { return tag_; }
  void SetTag(const std::wstring& text) override { tag_ = text; }
  void SetWidth(float pixels) override;

  // The label's full rectangle in the client area's device pixels, whatever its width.
  const layout::LabelRect& DeviceRect() const { return device_; }
  void Draw(int originX, int originY) const;

 private:
  LabelCanvas* canvas_ = nullptr;
  const layout::LabelStyle* style_ = nullptr;
  int dpi_ = 0;
  layout::LabelRect rect_{};    // logical pixels, as the layout gives it
  layout::LabelRect device_{};  // rect_ at dpi_
  std::wstring caption_;
  std::string utf8Caption_;
  std::wstring tag_;
  int widthPixels_ = 0;  // logical pixels, as the core sets it
};

}  // namespace sorvane::fltk
