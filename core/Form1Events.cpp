// The timer window's events: their dispatch, the close ladder and the start-up order.
#include "core/Form1Events.h"

#include "core/Keys.h"

namespace sorvane {

bool Form1Events::Start() {
  // Start-up may end in an error; a later close must not wait for it.
  struct Started {
    bool& starting;
    ~Started() { starting = false; }
  } started{starting_};
  starting_ = true;
  closeHeld_ = false;
  form_.Form_Load();
  starting_ = false;
  if (loop_.Gone()) return false;
  if (closeHeld_) Close();
  return !closed_;
}

bool Form1Events::Counts(std::int16_t keyCode, KeySource source) {
  if (clock_ == nullptr || keyCode < keys::kF1 || keyCode > keys::kF12) return true;
  return merge_.Counts(keyCode - keys::kF1, source, clock_->Now());
}

void Form1Events::KeyDown(std::int16_t keyCode, std::int16_t shift) {
  if (!Live() || !Counts(keyCode, KeySource::Keyboard)) return;
  std::int16_t code = keyCode;
  form_.Form_KeyDown(code, shift);
}

void Form1Events::Press(int n) {
  if (n < 1 || n > keys::kFunctionKeys || !Live()) return;
  std::int16_t code = keys::FunctionKey(n - 1);
  if (!Counts(code, KeySource::Handed)) return;
  std::int16_t shift = 0;
  form_.Form_KeyDown(code, shift);
}

void Form1Events::Command(layout::MenuId id) {
  if (!Live()) return;
  switch (id) {
    case layout::MenuId::Front:
      form_.M_FRONT_Click();
      break;
    case layout::MenuId::End:
      form_.M_END_Click();
      break;
    case layout::MenuId::Menu:
    case layout::MenuId::Sep01:
      break;
  }
}

void Form1Events::Tick() {
  if (Live()) form_.Timer_bar_Timer();
}

// The loops of a drop-down, a move or a box end first, even while the shut-down runs (a second
// close ends the box the shut-down shows), so that nothing outlives the window. The unload
// handler runs once, and may keep the window open.
void Form1Events::Close() {
  if (!Live()) return;
  if (starting_) {
    closeHeld_ = true;
    // Start-up is to finish without waiting on anyone.
    loop_.EndBoxes();
    return;
  }
  if (!loop_.EndInnerLoops()) return;
  if (closing_) return;
  closing_ = true;
  std::int16_t cancel = 0;
  struct Closing {
    bool& closing;
    ~Closing() { closing = false; }
  } unloading{closing_};
  form_.Form_Unload(cancel);
  if (cancel != 0) return;
  closed_ = true;
  loop_.Quit();
}

void Form1Events::SessionEnds() {
  if (!Live()) return;
  loop_.EndBoxes();
  Close();
}

void Form1Events::ConnectionLost() {
  if (starting_ || closed_) return;
  std::int16_t cancel = 0;
  form_.Form_Unload(cancel);
}

}  // namespace sorvane
