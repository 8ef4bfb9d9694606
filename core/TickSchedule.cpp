// The window's tick schedule in integer time, shared by both platforms' timers.
#include "core/TickSchedule.h"

namespace sorvane {

void TickSchedule::SetInterval(int milliseconds) {
  interval_ =
      static_cast<Nanoseconds>(milliseconds > 0 ? milliseconds : 1) * kNanosecondsPerMillisecond;
}

bool TickSchedule::Take(Nanoseconds now) {
  if (now < due_ - kEarlyTolerance) return false;
  // With a 1000 ms interval and a tick due at 10000, firing at 10300 makes the next due at 11000,
  // while firing at 11500 restarts the schedule and gives 12500.
  if (now - due_ > interval_) {
    Start(now);
  } else {
    due_ += interval_;
  }
  return true;
}

int TickSchedule::PeriodToSet(Nanoseconds now, int runningMs, int minimumMs) const {
  const Nanoseconds left = DelayFrom(now);
  const auto near = [left](Nanoseconds period) {
    return left - period <= kEarlyTolerance && period - left <= kEarlyTolerance;
  };
  if (runningMs > 0 && near(runningMs * kNanosecondsPerMillisecond)) return 0;
  // Rounding up keeps the firing from coming before the tick is due: 400.2 ms left gives 401. With
  // 998.5 ms left of a 1000 ms interval, 1000 is set instead, a period that can then keep running.
  Nanoseconds ms = near(interval_)
                       ? interval_ / kNanosecondsPerMillisecond
                       : (left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
  if (ms < minimumMs) ms = minimumMs;
  return static_cast<int>(ms);
}

Nanoseconds CounterNanoseconds(std::int64_t count, std::int64_t frequency) {
  if (frequency <= 0) return 0;
  // For 25,000,000 counts at 10 MHz, 2 whole seconds and 5,000,000 counts remain, giving
  // 2,500,000,000 ns.
  const std::int64_t seconds = count / frequency;
  const std::int64_t rest = count % frequency;
  // rest < frequency <= 9e9, so rest * 1e9 stays below 2^63.
  return seconds * kNanosecondsPerSecond + rest * kNanosecondsPerSecond / frequency;
}

}  // namespace sorvane
