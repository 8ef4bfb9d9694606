// The menu bar built from the layout's menu tree, and the entries' check marks kept by the menu.
#include "platform/win32/Menu_win32.h"

#include <string>

namespace sorvane::win32 {
namespace {

// '&' would mark an access key in a Win32 menu; a literal one is written twice.
std::wstring MenuText(const wchar_t* caption) {
  std::wstring text;
  for (const wchar_t* c = caption; *c != L'\0'; ++c) {
    text += *c;
    if (*c == L'&') text += L'&';
  }
  return text;
}

}  // namespace

bool MenuItem::Checked() const {
  return (GetMenuState(parent_, position_, MF_BYPOSITION) & MF_CHECKED) != 0;
}

void MenuItem::SetChecked(bool on) {
  (void)CheckMenuItem(parent_, position_, MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

MenuBar::MenuBar() : bar_(CreateMenu()) {
  HMENU dropDown = nullptr;
  UINT barCount = 0, dropDownCount = 0;
  for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
    const layout::MenuEntry& entry = layout::kMenu[i];
    const std::wstring text = MenuText(entry.caption);
    if (entry.level == 0) {
      dropDown = CreatePopupMenu();
      (void)AppendMenuW(bar_.Get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(dropDown),
                        text.c_str());
      items_.emplace_back(bar_.Get(), barCount++);
    } else {
      const UINT id = kFirstCommand + static_cast<UINT>(i);
      (void)AppendMenuW(dropDown, entry.separator ? MF_SEPARATOR : MF_STRING, id,
                        entry.separator ? nullptr : text.c_str());
      items_.emplace_back(dropDown, dropDownCount++);
    }
  }
}

std::optional<layout::MenuId> MenuBar::CommandOf(UINT id) const {
  if (id < kFirstCommand || id - kFirstCommand >= layout::kMenu.size()) return std::nullopt;
  return layout::kMenu[id - kFirstCommand].id;
}

}  // namespace sorvane::win32
