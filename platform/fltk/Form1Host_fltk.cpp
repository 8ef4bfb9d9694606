// The Linux window's keys, menu picks, ticks and close requests as calls of Form1's handlers.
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

// FLTK's event dispatch hook takes no data: the host whose window's close requests it watches.
Form1Host* dispatchHost = nullptr;

}  // namespace

using layout::LabelArray;
using layout::MenuId;

Form1Host::Form1Host(int dpi)
    : window_([this](MenuId id) { Command(id); }, dpi),
      warnings_(dpi),
      timer_(layout::kTimerIntervalMs, layout::kTimerEnabledAtCreation),
      signals_([this] { window_.Close(); }) {
  window_.OnKeyDown([this](std::int16_t keyCode, std::int16_t shift) { KeyDown(keyCode, shift); });
  window_.OnCloseRequest([this] { Close(); });
  // The X server gone (the session ended): the shut-down runs on what the window last knew, and
  // the program ends. It cannot wait for start-up to end, so during start-up nothing is saved:
  // the window has not been placed by the user yet, so the settings file already holds all a
  // shut-down would write, while the settings path or the stored position may not be read yet.
  window_.OnConnectionLost([this] {
    std::int16_t cancel = 0;
    if (form_ != nullptr && form_->MayCloseNow()) form_->Form_Unload(cancel);
  });
  timer_.OnTick([this] { Tick(); });
  dispatchHost = this;
  Fl::event_dispatch(&Form1Host::Dispatch);
}

Form1Host::~Form1Host() {
  Fl::event_dispatch(nullptr);
  dispatchHost = nullptr;
  Fl::remove_timeout(&Form1Host::CloseLater, this);
}

Form1Controls Form1Host::Controls() {
  LabelCanvas& canvas = window_.Canvas();
  MenuBar& menu = window_.Menu();
  return ControlsOf([&canvas](std::size_t i) { return canvas.LabelAt(i); }, &timer_,
                    [&menu](std::size_t i) { return menu.ItemAt(i); });
}

// The window hands over F1..F12 only, already as the codes 112..123.
void Form1Host::KeyDown(std::int16_t keyCode, std::int16_t shift) {
  if (form_ == nullptr) return;
  std::int16_t code = keyCode;
  form_->Form_KeyDown(code, shift);
}

void Form1Host::Command(MenuId id) {
  if (form_ == nullptr) return;
  switch (id) {
    case MenuId::Front:
      form_->M_FRONT_Click();
      break;
    case MenuId::End:
      form_->M_END_Click();
      break;
    case MenuId::Menu:
    case MenuId::Sep01:
      break;
  }
}

void Form1Host::Tick() {
  if (form_ != nullptr) form_->Timer_bar_Timer();
}

// Every way of closing comes here: the frame's close box, M_END, a signal. The unload handler
// runs first, once however many requests come, and may keep the window open.
void Form1Host::Close() {
  // Start-up reads what the shut-down saves: the form keeps the close until start-up has run.
  // A warning box start-up waits on would keep it waiting for the user.
  if (form_ != nullptr && !form_->MayCloseNow()) {
    warnings_.End();
    return;
  }
  // While the drop-down is open the program runs inside the drop-down's own event loop, which
  // neither the shut-down nor hiding the window would end (the loop shows its drop-down again):
  // dismiss it and close once its loop has returned.
  if (DropDownOpen()) {
    DismissDropDown();
    if (!closeWaiting_) {
      closeWaiting_ = true;
      Fl::add_timeout(kCloseRetrySeconds, &Form1Host::CloseLater, this);
    }
    return;
  }
  if (form_ != nullptr) {
    std::int16_t cancel = 0;
    form_->Form_Unload(cancel);
    if (cancel != 0) return;
  }
  window_.Destroy();
}

void Form1Host::CloseLater(void* data) {
  auto* self = static_cast<Form1Host*>(data);
  self->closeWaiting_ = false;
  Guarded([self] { self->Close(); });
}

int Form1Host::Dispatch(int event, Fl_Window* window) {
  // FLTK drops a close request that comes while a drop-down holds the grab. Only the main window
  // has a frame to close (the drop-downs are override-redirect), and its close must still end the
  // program.
  if (event == FL_CLOSE && dispatchHost != nullptr && DropDownOpen()) {
    Guarded([] { dispatchHost->Close(); });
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

}  // namespace sorvane::fltk
