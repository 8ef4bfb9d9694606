// The warning box of the Linux program: FLTK's alert, its text broken to fit the screen.
#pragma once

#include <string>

#include "core/Ports.h"

namespace sorvane::fltk {

class WarningBox : public IMessageBox {
 public:
  // `dpi`: the desktop's scale, which the box's text and margins are drawn at.
  explicit WarningBox(int dpi) : dpi_(dpi) {}
  void Show(const std::wstring& text, int style, const std::wstring& caption) override;

 private:
  int dpi_;
};

}  // namespace sorvane::fltk
