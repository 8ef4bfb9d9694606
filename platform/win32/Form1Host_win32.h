// The timer window on Win32 as the core's event entry sees it: the window's keys, menu picks,
// ticks and close requests handed to Form1Events, and the window and its loops ended for it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/Form1Events.h"
#include "core/Layout.h"
#include "core/Ports.h"
#include "platform/win32/FormWindow_win32.h"

namespace sorvane::win32 {

class Form1Host final : private IWindowEvents, public IEventLoop {
 public:
  // Creates the window hidden, with its menu, labels and timer.
  explicit Form1Host(HINSTANCE instance) : window_(instance, *this) {}
  Form1Host(const Form1Host&) = delete;
  Form1Host& operator=(const Form1Host&) = delete;

  FormWindow& Window() { return window_; }
  // Whether the window is still there.
  bool Open() const { return window_.Window() != nullptr; }
  // Whether the window ended through an error rather than a close.
  bool Failed() const { return window_.Failed(); }
  // From here on the window's events reach the entry.
  void Attach(Form1Events& events) { events_ = &events; }
  // Shows the window once start-up has run.
  void Show() { window_.Show(); }

  void EndBoxes() override { window_.Box().EndAll(); }
  // The drop-down's, a move's and a box's loops end at once.
  bool EndInnerLoops() override;
  void Quit() override { window_.Destroy(); }
  bool Gone() const override { return !Open() || Failed(); }

 private:
  void KeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void Press(int n) override;
  void Command(layout::MenuId id) override;
  void Tick() override;
  void CloseRequest() override;
  void SessionEnds() override;

  FormWindow window_;
  Form1Events* events_ = nullptr;
};

}  // namespace sorvane::win32
