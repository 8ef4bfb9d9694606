// An error that reaches a callback ends the program after one warning box.
#include "platform/fltk/Guard_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

namespace sorvane::fltk {
namespace {
bool failed = false;
}

void Fail(const char* description) noexcept {
  if (failed) return;
  failed = true;
  try {
    fl_alert("%s", description);
  } catch (...) {
  }
  while (Fl_Window* window = Fl::first_window()) window->hide();
}

bool Failed() noexcept { return failed; }

}  // namespace sorvane::fltk
