// The edge between FLTK's C-style callbacks and the program: no exception crosses it.
#pragma once

#include <exception>

namespace sorvane::fltk {

// Shows the error in a warning box and closes every window, which ends the event loop.
void Fail(const char* description) noexcept;
// Whether Fail has run; the program then ends with a failure status.
bool Failed() noexcept;

template <typename Action>
void Guarded(Action&& action) noexcept {
  try {
    action();
  } catch (const std::exception& error) {
    Fail(error.what());
  } catch (...) {
    Fail("Unknown error.");
  }
}

}  // namespace sorvane::fltk
