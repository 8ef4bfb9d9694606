// The window's windowless labels: their texts and drawn width, painted by their owner.
#pragma once

#include <windows.h>

#include "core/Layout.h"
#include "core/Ports.h"

namespace sorvane::win32 {

// Whoever paints the labels: told which part of the client area a change touches.
class IRepaint {
 public:
  virtual ~IRepaint() = default;
  virtual void Repaint(const RECT& area) = 0;
};

// A label without a window of its own: its texts and drawn width, painted by its owner.
class Label final : public ILabel {
 public:
  Label(const layout::LabelStyle& style, int row, IRepaint& owner);
  std::wstring Caption() const override { return caption_; }
  void SetCaption(const std::wstring& text) override;
  std::wstring Tag() const override { return tag_; }
  void SetTag(const std::wstring& text) override { tag_ = text; }
  void SetWidth(float pixels) override;

  const layout::LabelStyle& Style() const { return *style_; }
  // Where the label lies now, in logical client pixels, at its drawn width.
  RECT Frame() const;

 private:
  // The label's rectangle at its widest, which covers what any width change touches.
  RECT Area() const;

  const layout::LabelStyle* style_;
  layout::LabelRect rect_;
  int drawnWidth_;
  std::wstring caption_;
  std::wstring tag_;
  IRepaint& owner_;
};

}  // namespace sorvane::win32
