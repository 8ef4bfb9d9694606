// The window's menu entries as the core sees them: a check mark read and written in place.
#pragma once

#include <windows.h>

#include "core/Ports.h"

namespace sorvane::win32 {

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
