// When the window's timer ticks: the n-th tick at start + n intervals on a monotonic clock.
#pragma once

#include <cstdint>

namespace sorvane {

// Times are nanoseconds of one monotonic clock, whichever the backend reads; 64 bits hold
// about 292 years of them.
using Nanoseconds = std::int64_t;

constexpr Nanoseconds kNanosecondsPerMillisecond = 1'000'000;
constexpr Nanoseconds kNanosecondsPerSecond = 1'000'000'000;

// A platform timer may fire this early against the monotonic clock and still count as on time.
// Windows times its timer in whole milliseconds on its system tick, and a timer descriptor's
// expiry is read back a little after the fact on a clock of its own. A firing a millisecond or
// so early is normal; refusing it would cost another round of the platform's timer granularity
// (10 to 16 ms on Windows) while the rows wait. 2 ms is far below any interval the
// window uses, so the tick after an early one still comes nearly a whole interval later.
constexpr Nanoseconds kEarlyTolerance = 2 * kNanosecondsPerMillisecond;

class TickSchedule {
 public:
  // An interval below 1 ms is taken as 1 ms: a period of zero would make every moment due.
  explicit TickSchedule(int intervalMs) { SetInterval(intervalMs); }

  // Takes effect at the next Start; a new interval counts from then, as switching on does.
  void SetInterval(int milliseconds);
  // The first tick is due one interval after now.
  void Start(Nanoseconds now) { due_ = now + interval_; }

  // When the next tick is due.
  Nanoseconds Due() const { return due_; }
  // How long from now until the next tick is due; 0 when it is due already.
  Nanoseconds DelayFrom(Nanoseconds now) const { return due_ > now ? due_ - now : 0; }

  // Whether the platform timer firing at now is a tick. Earlier than the tolerance: no tick,
  // and the same tick stays due. More than a whole interval late (the machine slept): one tick
  // for the whole gap, and the schedule starts again from now. Otherwise the next tick is due
  // one interval after this one was, so late firings never add up.
  bool Take(Nanoseconds now);

  // For a periodic platform timer, which left alone fires again one period after now: the
  // period in whole milliseconds to set it to now, given the one it runs at (0 for none), or 0
  // to leave it running. It is left when its next firing meets the next due tick within the
  // tolerance; else set to the time left, rounded up, or to the interval itself when the time
  // left is within the tolerance of it; at least `minimumMs`.
  int PeriodToSet(Nanoseconds now, int runningMs, int minimumMs) const;

 private:
  Nanoseconds interval_ = kNanosecondsPerSecond;
  Nanoseconds due_ = 0;
};

// A counter of `frequency` counts a second as nanoseconds, without overflow for any count
// (split into whole seconds and the rest) and for frequencies up to 9 GHz.
Nanoseconds CounterNanoseconds(std::int64_t count, std::int64_t frequency);

}  // namespace sorvane
