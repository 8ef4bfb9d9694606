// The window's menu bar, built from the layout's menu tree, and its entries as the core sees them.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "core/Layout.h"
#include "core/Ports.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

// An entry of the menu tree, found by its place in its menu; the check mark is kept by the menu.
class MenuItem final : public IMenuItem {
 public:
  MenuItem(HMENU parent, UINT position) : parent_(parent), position_(position) {}
  bool Checked() const override;
  void SetChecked(bool on) override;

 private:
  HMENU parent_;
  UINT position_;
};

// The bar with its drop-down, each entry's WM_COMMAND id being kFirstCommand plus its place in
// layout::kMenu (M_FRONT 0x101, M_END 0x103).
class MenuBar {
 public:
  static constexpr UINT kFirstCommand = 0x100;

  MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // The bar for CreateWindowEx, still this object's until HandOver.
  HMENU Bar() const { return bar_.Get(); }
  // The window the bar was given to destroys it with itself; the entries stay usable.
  void HandOver() { (void)bar_.Release(); }
  // The entry layout::kMenu[index].
  IMenuItem* ItemAt(std::size_t index) { return &items_[index]; }
  // The entry a WM_COMMAND id names, if it names one.
  std::optional<layout::MenuId> CommandOf(UINT id) const;

 private:
  UniqueMenu bar_;
  std::vector<MenuItem> items_;  // in the order of layout::kMenu
};

}  // namespace sorvane::win32
