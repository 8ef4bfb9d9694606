// The warning box of the Linux program: FLTK's alert, its text broken to fit the screen.
#pragma once

#include <string>

#include "core/Ports.h"

namespace sorvane::fltk {

class WarningBox : public IMessageBox {
 public:
  // `dpi`: the desktop's scale, which the box's text and margins are drawn at.
  explicit WarningBox(int dpi) : dpi_(dpi) {}
  // Nothing shows once End has run.
  void Show(const std::wstring& text, int style, const std::wstring& caption) override;
  bool Up() const { return showing_; }
  // Takes down the box that is up, if any, and shows none from here on: a close that comes
  // while start-up waits on a box must not wait for the user as well.
  void End();

 private:
  int dpi_;
  bool showing_ = false;
  bool ended_ = false;
};

}  // namespace sorvane::fltk
