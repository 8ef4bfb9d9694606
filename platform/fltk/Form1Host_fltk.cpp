// The Linux window's keys, menu picks, ticks and close requests handed to the core's event entry.
#include "platform/fltk/Form1Host_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "platform/fltk/Guard_fltk.h"
#include "platform/fltk/Menu_fltk.h"
#include "platform/fltk/XBridge_fltk.h"

namespace sorvane::fltk {
namespace {

// How soon a close waiting for the drop-down to go looks again.
constexpr double kCloseRetrySeconds = 0.02;

int Dispatch(int event, Fl_Window* window) {
  // FLTK drops a close request that comes while a drop-down holds the grab. Only the main window
  // has a frame to close (the drop-downs are override-redirect), and its close must still end the
  // program: its callback runs as FLTK would run it without the grab.
  if (event == FL_CLOSE && window != nullptr && !window->menu_window() && DropDownOpen()) {
    window->do_callback();
    return 1;
  }
  // The grab sends every key to the drop-down, which has no use for F1..F12: they go to the main
  // window, the one shown window that is no drop-down, which restarts their rows as at any other
  // time, and the drop-down stays open. Every other key is the drop-down's.
  if (event == FL_KEYBOARD && DropDownOpen() && FunctionKeyPressed() >= 0) {
    for (Fl_Window* other = Fl::first_window(); other != nullptr; other = Fl::next_window(other)) {
      if (!other->menu_window()) return other->handle(event);
    }
  }
  return Fl::handle_(event, window);
}

}  // namespace

Form1Host::Form1Host(int dpi)
    : window_(
          [this](layout::MenuId id) {
            if (events_ != nullptr) events_->Command(id);
          },
          dpi),
      warnings_(dpi),
      timer_(layout::kTimerIntervalMs, layout::kTimerEnabledAtCreation),
      signals_([this] { window_.Close(); }) {
  // The window hands over F1..F12 only, already as the codes 112..123.
  window_.OnKeyDown([this](std::int16_t keyCode, std::int16_t shift) {
    if (events_ != nullptr) events_->KeyDown(keyCode, shift);
  });
  window_.OnCloseRequest([this] {
    if (events_ != nullptr) events_->Close();
  });
  window_.OnConnectionLost([this] {
    if (events_ != nullptr) events_->ConnectionLost();
  });
  timer_.OnTick([this] {
    if (events_ != nullptr) events_->Tick();
  });
  Fl::event_dispatch(&Dispatch);
}

Form1Host::~Form1Host() {
  Fl::event_dispatch(nullptr);
  Fl::remove_timeout(&Form1Host::CloseLater, this);
}

Form1Controls Form1Host::Controls() {
  LabelCanvas& canvas = window_.Canvas();
  MenuBar& menu = window_.Menu();
  return ControlsOf([&canvas](std::size_t i) { return canvas.LabelAt(i); }, &timer_,
                    [&menu](std::size_t i) { return menu.ItemAt(i); });
}

// While the drop-down is open the program runs inside the drop-down's own event loop, which
// neither the shut-down nor hiding the window would end (the loop shows its drop-down again).
bool Form1Host::EndInnerLoops() {
  if (DropDownOpen()) {
    DismissDropDown();
    if (!closeWaiting_) {
      closeWaiting_ = true;
      Fl::add_timeout(kCloseRetrySeconds, &Form1Host::CloseLater, this);
    }
    return false;
  }
  // A box the shut-down shows, when a second close comes: the close ends it.
  if (warnings_.Up()) warnings_.End();
  return true;
}

bool Form1Host::Gone() const { return Failed(); }

void Form1Host::CloseLater(void* data) {
  auto* self = static_cast<Form1Host*>(data);
  self->closeWaiting_ = false;
  Guarded([self] {
    if (self->events_ != nullptr) self->events_->Close();
  });
}

}  // namespace sorvane::fltk
