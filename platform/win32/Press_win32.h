// A function key handed from `Sorvane.exe --press N` to the window of the same executable: the
// registered message the window takes, the sender's side, and the monotonic clock that tells a
// key handed over from the same key the hook saw.
#pragma once

#include <windows.h>

#include "core/Ports.h"

namespace sorvane::win32 {

// Names the system knows the window's class by; never translated.
constexpr const wchar_t* kFormClassName = L"SorvaneForm1";

// The message a window of the class takes as a press of F`wParam` (1 to 12); 0 when the
// system has none to give.
UINT PressMessage();

// Posts the press to the window of this class whose process runs this same executable (the full
// path of its image). Returns 0 when one took it, 1 when there is none.
int SendPress(int n);

class MonotonicClock final : public IClock {
 public:
  MonotonicClock();
  std::int64_t Now() const override;

 private:
  LONGLONG frequency_ = 1;
};

}  // namespace sorvane::win32
