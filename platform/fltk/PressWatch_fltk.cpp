// The press socket's descriptors watched by FLTK's loop.
#include "platform/fltk/PressWatch_fltk.h"

#include <FL/Fl.H>

#include "platform/fltk/Guard_fltk.h"

namespace sorvane::fltk {

PressWatch::PressWatch(Form1Events& events)
    : listener_(
          [this](int fd, bool on) {
            if (on)
              Fl::add_fd(fd, FL_READ, &PressWatch::Readable, this);
            else
              Fl::remove_fd(fd);
          },
          [&events](int n) { events.Press(n); }) {}

void PressWatch::Readable(int fd, void* data) {
  auto* self = static_cast<PressWatch*>(data);
  Guarded([self, fd] { self->listener_.Ready(fd); });
}

}  // namespace sorvane::fltk
