// The window's windowless labels and its menu entries.
#pragma once

#include <windows.h>

#include "platform/Seam.h"
#include "window/Layout.h"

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
  // Where the label lies now, in client pixels, at its drawn width.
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

// An entry of the menu tree, found by its place in its menu.
class MenuItem final : public IMenuItem {
 public:
  MenuItem(HMENU parent, UINT position) : parent_(parent), position_(position) {}
  bool Checked() const override;
  void SetChecked(bool on) override;

 private:
  HMENU parent_;
  UINT position_;
};

}  // namespace sorvane::win32
