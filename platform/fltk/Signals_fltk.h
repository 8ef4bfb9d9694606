// SIGTERM, SIGHUP and SIGINT close the window the ordinary way, on the user-interface thread.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <functional>

#include "platform/posix/UniqueHandle_posix.h"

namespace sorvane::fltk {

class CloseSignals {
 public:
  // `close` runs from the event loop once one of the signals has come. A hang-up ignored when the
  // program started (nohup) stays ignored.
  explicit CloseSignals(std::function<void()> close);
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

 private:
  static constexpr std::size_t kSignalCount = 3;
  static constexpr int kSignals[kSignalCount] = {SIGTERM, SIGHUP, SIGINT};

  static void Readable(int fd, void* data);
  std::function<void()> close_;
  posix::PipeEnds pipe_;  // the signal handler writes one byte into the write end
  // What each signal did before, put back when this goes; only the handlers installed here.
  std::array<struct sigaction, kSignalCount> previous_{};
  std::array<bool, kSignalCount> installed_{};
};

}  // namespace sorvane::fltk
