// The monotonic clock of the Linux program, for the core's IClock.
#pragma once

#include <time.h>

#include "core/Ports.h"

namespace sorvane::posix {

class MonotonicClock : public IClock {
 public:
  std::int64_t Now() const override {
    timespec now{};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  }
};

}  // namespace sorvane::posix
