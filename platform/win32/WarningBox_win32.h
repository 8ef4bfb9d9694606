// The program's warning boxes on Win32, modal to the window, and their end when a close comes.
#pragma once

#include <windows.h>

#include <string>

#include "core/Ports.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

class WarningBox final : public IMessageBox {
 public:
  // Boxes owned by the window `owner` holds, whichever it holds when one shows.
  explicit WarningBox(const UniqueWindow& owner) : owner_(owner) {}

  // None shows once the boxes have been ended: it would hold up the close that ended them.
  void Show(const std::wstring& text, int style, const std::wstring& caption) override;
  bool Up() const { return up_ > 0; }
  // Ends the boxes up and every later one. A box's loop ends when it takes a quit message, and
  // posts it again for the loop around it.
  void EndAll();

 private:
  const UniqueWindow& owner_;
  int up_ = 0;
  bool ended_ = false;
};

}  // namespace sorvane::win32
