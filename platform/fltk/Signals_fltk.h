// SIGTERM, SIGHUP and SIGINT close the window the ordinary way, on the user-interface thread.
#pragma once

#include <functional>

namespace sorvane::fltk {

class CloseSignals {
 public:
  // `close` runs from the event loop once one of the signals has come.
  explicit CloseSignals(std::function<void()> close);
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

 private:
  static void Readable(int fd, void* data);
  std::function<void()> close_;
  int readEnd_ = -1;
};

}  // namespace sorvane::fltk
