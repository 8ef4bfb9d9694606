// The timer window on Win32 as the form sees it: the window's keys, menu picks, ticks and close
// requests turned into calls of Form1's handlers.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/Form1.h"
#include "core/Layout.h"
#include "platform/win32/FormWindow_win32.h"

namespace sorvane::win32 {

class Form1Host final : private IWindowEvents {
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
  // From here on the window's events reach the form's handlers.
  void Attach(Form1& form) { form_ = &form; }
  // Runs the form's start-up, then shows the window, or closes it when a close came meanwhile.
  void Start();

 private:
  void KeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void Command(layout::MenuId id) override;
  void Tick() override;
  void CloseRequest() override;

  FormWindow window_;
  Form1* form_ = nullptr;
  bool closing_ = false;  // while the shut-down runs
};

}  // namespace sorvane::win32
