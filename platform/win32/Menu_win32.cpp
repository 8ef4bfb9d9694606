// The menu entries' check marks, kept by the menu itself.
#include "platform/win32/Menu_win32.h"

namespace sorvane::win32 {

bool MenuItem::Checked() const {
  return (GetMenuState(parent_, position_, MF_BYPOSITION) & MF_CHECKED) != 0;
}

void MenuItem::SetChecked(bool on) {
  (void)CheckMenuItem(parent_, position_, MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace sorvane::win32
