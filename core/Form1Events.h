// The one way into the timer window: every event a backend receives, handed to Form1's handlers
// in the order the window's life allows.
#pragma once

#include <cstdint>

#include "core/Form1.h"
#include "core/Layout.h"
#include "core/Ports.h"
#include "core/PressMerge.h"

namespace sorvane {

// Each backend turns its system's events into these calls and carries out, through its
// IEventLoop, what a close asks of the window and the loops around it.
class Form1Events {
 public:
  // With a clock, a key handed over and the same key from the keyboard that come less than
  // PressMerge::kSamePress apart restart their row once.
  Form1Events(Form1& form, IEventLoop& loop, const IClock* clock = nullptr)
      : form_(form), loop_(loop), clock_(clock) {}
  Form1Events(const Form1Events&) = delete;
  Form1Events& operator=(const Form1Events&) = delete;

  // Start-up: Form_Load, with every close that comes meanwhile (a signal, the window manager,
  // log-off, the close box while a warning box is up) held back until it has run, since the
  // shut-down saves what start-up reads: the settings file's path and the stored position. The
  // held close is carried out then, as at any time. True when the window is to be shown and the
  // event loop run.
  bool Start();

  // A key pressed, as Form_KeyDown takes it: from the window, from the hook library, from a
  // menu's own loop.
  void KeyDown(std::int16_t keyCode, std::int16_t shift);
  // The function key F`n` (1 to 12) pressed on another's behalf (a desktop's key binding, through
  // `--press`), with no modifier: the same as that key pressed, unless it is a key the keyboard
  // has just given (see PressMerge). Any other number does nothing.
  void Press(int n);
  void Command(layout::MenuId id);
  void Tick();

  // Every way of closing: the close box, Alt+F4, the menu's close (IFormWindow::Close), a signal.
  // The shut-down runs once however many come, then the window goes.
  void Close();
  // The session ends (log-off): no warning box may hold the close up.
  void SessionEnds();
  // The display has gone and the program ends now: the shut-down runs on what the window last
  // knew, and nothing is asked of the window or its loops. During start-up nothing is saved: the
  // window has not been shown, so nothing a close saves was changed by the user, and what a close
  // would write otherwise than the file holds, the next start works out again from the file.
  void ConnectionLost();

  // Whether the close has been carried out and the window asked to go.
  bool Closed() const { return closed_; }

 private:
  bool Live() const { return !closed_ && !loop_.Gone(); }
  // Whether a function key from this source is a press of its own; any other key is.
  bool Counts(std::int16_t keyCode, KeySource source);

  Form1& form_;
  IEventLoop& loop_;
  const IClock* clock_;
  PressMerge merge_;
  bool starting_ = false;
  bool closeHeld_ = false;  // a close came while start-up ran
  bool closing_ = false;    // while the shut-down runs
  bool closed_ = false;
};

}  // namespace sorvane
