// The Windows window's events handed to the core's event entry.
#include "platform/win32/Form1Host_win32.h"

namespace sorvane::win32 {

bool Form1Host::EndInnerLoops() {
  window_.EndModalLoops();
  return true;
}

// The timer is on from the window's creation, so its first messages may come before the entry.
void Form1Host::KeyDown(std::int16_t keyCode, std::int16_t shift) {
  if (events_ != nullptr) events_->KeyDown(keyCode, shift);
}

void Form1Host::Command(layout::MenuId id) {
  if (events_ != nullptr) events_->Command(id);
}

void Form1Host::Press(int n) {
  if (events_ != nullptr) events_->Press(n);
}

void Form1Host::Tick() {
  if (events_ != nullptr) events_->Tick();
}

void Form1Host::CloseRequest() {
  if (events_ != nullptr) events_->Close();
}

void Form1Host::SessionEnds() {
  if (events_ != nullptr) events_->SessionEnds();
}

}  // namespace sorvane::win32
