// SIGTERM, SIGHUP and SIGINT close the window the ordinary way, on the user-interface thread.
#pragma once

#include <functional>

#include "platform/fltk/UniqueHandle_fltk.h"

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
  PipeEnds pipe_;  // the signal handler writes one byte into the write end
};

}  // namespace sorvane::fltk
