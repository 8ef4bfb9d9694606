// The timer window on FLTK: its controls, their events handed to the core's event entry, and
// the window and its loops ended for it.
#pragma once

#include <cstdint>

#include "core/Form1.h"
#include "core/Form1Events.h"
#include "core/Ports.h"
#include "platform/fltk/FormWindow_fltk.h"
#include "platform/fltk/Signals_fltk.h"
#include "platform/fltk/Timer_fltk.h"
#include "platform/fltk/WarningBox_fltk.h"

namespace sorvane::fltk {

class Form1Host : public IEventLoop {
 public:
  // Builds the window hidden, with its menu, labels and timer. From here on SIGTERM, SIGHUP and
  // SIGINT close the window the ordinary way, and so does the frame's close box while the
  // drop-down holds the grab. The window and the warning boxes are drawn at `dpi`.
  explicit Form1Host(int dpi);
  ~Form1Host() override;
  Form1Host(const Form1Host&) = delete;
  Form1Host& operator=(const Form1Host&) = delete;

  FormWindow& Window() { return window_; }
  WarningBox& Warnings() { return warnings_; }
  // The controls as Form1 takes them.
  Form1Controls Controls();
  // From here on the window's events reach the entry.
  void Attach(Form1Events& events) { events_ = &events; }
  // Makes the X window, unmapped, so that start-up can hand its handle to the hook library.
  void Create() { window_.Create(); }
  // Shows the window unless start-up has shown it already.
  void Show() { window_.Show(true); }

  void EndBoxes() override { warnings_.End(); }
  // The drop-down's loop returns only after the event being handled: it is dismissed, and the
  // close comes in again once it has gone.
  bool EndInnerLoops() override;
  // Hides every window, which ends Fl::run.
  void Quit() override { window_.Destroy(); }
  bool Gone() const override;

 private:
  static void CloseLater(void* data);

  Form1Events* events_ = nullptr;
  bool closeWaiting_ = false;  // a close waits for the drop-down's loop to return
  FormWindow window_;
  WarningBox warnings_;
  Timer timer_;
  CloseSignals signals_;
};

}  // namespace sorvane::fltk
