// The Windows window's keys, menu picks, ticks and close requests as calls of Form1's handlers.
#include "platform/win32/Form1Host_win32.h"

namespace sorvane::win32 {

void Form1Host::Start() {
  if (form_ != nullptr && form_->Start()) {
    CloseRequest();
    return;
  }
  window_.Show();
}

void Form1Host::KeyDown(std::int16_t keyCode, std::int16_t shift) {
  if (form_ == nullptr) return;
  std::int16_t code = keyCode;
  form_->Form_KeyDown(code, shift);
}

void Form1Host::Command(layout::MenuId id) {
  if (form_ == nullptr) return;
  switch (id) {
    case layout::MenuId::Front:
      form_->M_FRONT_Click();
      break;
    case layout::MenuId::End:
      form_->M_END_Click();
      break;
    case layout::MenuId::Menu:
    case layout::MenuId::Sep01:
      break;
  }
}

void Form1Host::Tick() {
  if (form_ != nullptr) form_->Timer_bar_Timer();
}

// Every way of closing comes here. The loops of the drop-down, a move or a box end first, even
// while start-up runs, so that start-up can run to its end; the form holds that close back until
// then. The unload handler runs once however many requests come, and may keep the window open.
void Form1Host::CloseRequest() {
  if (window_.Window() == nullptr) return;
  window_.EndModalLoops();
  if (form_ != nullptr && !form_->MayCloseNow()) {
    // Start-up is to finish without waiting on anyone.
    window_.Box().EndAll();
    return;
  }
  if (closing_) return;
  closing_ = true;
  if (form_ != nullptr) {
    std::int16_t cancel = 0;
    form_->Form_Unload(cancel);
    if (cancel != 0) {
      closing_ = false;
      return;
    }
  }
  window_.Destroy();
}

}  // namespace sorvane::win32
