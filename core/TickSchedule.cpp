// The window's tick schedule in integer time, shared by both platforms' timers.
#include "core/TickSchedule.h"

namespace sorvane {

void TickSchedule::SetInterval(int milliseconds) {
  interval_ =
      static_cast<Nanoseconds>(milliseconds > 0 ? milliseconds : 1) * kNanosecondsPerMillisecond;
}

bool TickSchedule::Take(Nanoseconds now) {
  if (now < due_ - kEarlyTolerance) return false;
  if (now - due_ > interval_) {
    Start(now);
  } else {
    due_ += interval_;
  }
  return true;
}

Nanoseconds CounterNanoseconds(std::int64_t count, std::int64_t frequency) {
  if (frequency <= 0) return 0;
  const std::int64_t seconds = count / frequency;
  const std::int64_t rest = count % frequency;
  // rest < frequency <= 9e9, so rest * 1e9 stays below 2^63.
  return seconds * kNanosecondsPerSecond + rest * kNanosecondsPerSecond / frequency;
}

}  // namespace sorvane
