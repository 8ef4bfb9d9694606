// The timer window on FLTK: its controls, and their events dispatched to Form1's handlers.
#pragma once

#include <cstdint>

#include "core/Form1.h"
#include "core/Layout.h"
#include "platform/fltk/FormWindow_fltk.h"
#include "platform/fltk/Signals_fltk.h"
#include "platform/fltk/Timer_fltk.h"
#include "platform/fltk/WarningBox_fltk.h"

namespace sorvane::fltk {

class Form1Host {
 public:
  // Builds the window hidden, with its menu, labels and timer. From here on SIGTERM, SIGHUP and
  // SIGINT close the window the ordinary way.
  // A close (the frame's close box, a signal) that comes while the drop-down is open dismisses it
  // first. A close while start-up runs waits for it, and a warning box start-up shows then goes
  // at once. The window and the warning boxes are drawn at `dpi`.
  explicit Form1Host(int dpi);
  ~Form1Host();
  Form1Host(const Form1Host&) = delete;
  Form1Host& operator=(const Form1Host&) = delete;

  FormWindow& Window() { return window_; }
  WarningBox& Warnings() { return warnings_; }
  // The controls as Form1 takes them.
  Form1Controls Controls();
  // From here on the window's events reach the form's handlers.
  void Attach(Form1& form) { form_ = &form; }
  // Makes the X window, unmapped, so that start-up can hand its handle to the hook library.
  void Create() { window_.Create(); }
  // Shows the window unless start-up has shown it already.
  void Show() { window_.Show(true); }
  // Closes the window as the frame's close box would: the shut-down runs, then the window goes.
  void Close();

 private:
  void KeyDown(std::int16_t keyCode, std::int16_t shift);
  void Command(layout::MenuId id);
  void Tick();
  static void CloseLater(void* data);
  static int Dispatch(int event, Fl_Window* window);

  Form1* form_ = nullptr;
  bool closeWaiting_ = false;  // a close waits for the drop-down's loop to return
  FormWindow window_;
  WarningBox warnings_;
  Timer timer_;
  CloseSignals signals_;
};

}  // namespace sorvane::fltk
