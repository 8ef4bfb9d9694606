// The Linux window's keys, menu picks, ticks and close requests as calls of Form1's handlers.
#include "platform/fltk/Form1Host_fltk.h"

namespace sorvane::fltk {

using layout::LabelArray;
using layout::MenuId;

Form1Host::Form1Host()
    : window_([this](MenuId id) { Command(id); }),
      timer_(layout::kTimerIntervalMs, layout::kTimerEnabledAtCreation),
      signals_([this] { window_.Close(); }) {
  window_.OnKeyDown([this](std::int16_t keyCode, std::int16_t shift) { KeyDown(keyCode, shift); });
  window_.OnCloseRequest([this] { Close(); });
  // The X server gone (the session ended): the shut-down runs on what the window last knew.
  window_.OnConnectionLost([this] {
    std::int16_t cancel = 0;
    if (form_ != nullptr) form_->Form_Unload(cancel);
  });
  timer_.OnTick([this] { Tick(); });
}

Form1Controls Form1Host::Controls() {
  Form1Controls controls;
  LabelCanvas& canvas = window_.Canvas();
  for (int row = 0; row < layout::kRows; ++row) {
    controls.Lbl_Key[row] = canvas.Label(LabelArray::Key, row);
    controls.Lbl_Time[row] = canvas.Label(LabelArray::Time, row);
    controls.Lbl_Bar[row] = canvas.Label(LabelArray::Bar, row);
    controls.Lbl_Bar2[row] = canvas.Label(LabelArray::Cover, row);
  }
  controls.Timer_bar = &timer_;
  MenuBar& menu = window_.Menu();
  controls.M_MENU = menu.Item(MenuId::Menu);
  controls.M_FRONT = menu.Item(MenuId::Front);
  controls.M_SEP01 = menu.Item(MenuId::Sep01);
  controls.M_END = menu.Item(MenuId::End);
  return controls;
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
  if (form_ != nullptr) {
    std::int16_t cancel = 0;
    form_->Form_Unload(cancel);
    if (cancel != 0) return;
  }
  window_.Destroy();
}

}  // namespace sorvane::fltk
