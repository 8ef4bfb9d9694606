// The keys `Sorvane --press N` hands over, taken from FLTK's loop and given to the window's
// one way in.
#pragma once

#include "core/Form1Events.h"
#include "platform/posix/PressChannel_posix.h"

namespace sorvane::fltk {

class PressWatch {
 public:
  explicit PressWatch(Form1Events& events);
  PressWatch(const PressWatch&) = delete;
  PressWatch& operator=(const PressWatch&) = delete;

  // Listens for this executable's presses, unless another copy of it does.
  void Start() { (void)listener_.Listen(posix::AddressOfThisProgram()); }

 private:
  static void Readable(int fd, void* data);

  posix::PressListener listener_;
};

}  // namespace sorvane::fltk
