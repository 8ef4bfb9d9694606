// The program's warning boxes on Win32: shown with their text fitted to the screen, ended by a
// close.
#include "platform/win32/WarningBox_win32.h"

#include "platform/win32/MessageText_win32.h"

namespace sorvane::win32 {

void WarningBox::Show(const std::wstring& text, int style, const std::wstring& caption) {
  if (ended_) return;
  ++up_;
  ShowMessageBox(owner_.Get(), text, caption.c_str(), static_cast<UINT>(style));
  --up_;
}

void WarningBox::EndAll() {
  ended_ = true;
  if (up_ > 0) PostQuitMessage(0);
}

}  // namespace sorvane::win32
