// The timer's tick schedule: on time, early, late, after a sleep, a new interval, long runs.
#include "core/TickSchedule.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using namespace sorvane;

namespace {

constexpr Nanoseconds kMs = kNanosecondsPerMillisecond;
constexpr Nanoseconds kS = kNanosecondsPerSecond;
constexpr Nanoseconds kYear = 365LL * 24 * 3600 * kS;

// One firing of the platform timer at `now`, or (with a new interval) the timer given a new
// interval at `now`; then whether it was a tick, when the next is due and the delay to it.
struct Step {
  Nanoseconds now;
  bool tick;
  Nanoseconds due;
  Nanoseconds delay;
  int newIntervalMs = 0;
};

struct Case {
  const char* name;
  Nanoseconds start;
  std::vector<Step> steps;
};

}  // namespace

TEST(TickSchedule, FiringsGiveTicksOnTheSchedule) {
  const Case cases[] = {
      {"on time", 0, {{1 * kS, true, 2 * kS, 1 * kS}, {2 * kS, true, 3 * kS, 1 * kS}}},
      {"slightly early counts as on time",
       0,
       {{1 * kS - 1 * kMs, true, 2 * kS, 1 * kS + 1 * kMs},
        {2 * kS - kEarlyTolerance, true, 3 * kS, 1 * kS + kEarlyTolerance}}},
      {"early beyond the tolerance is no tick, and the same tick stays due",
       0,
       {{1 * kS - kEarlyTolerance - 1, false, 1 * kS, kEarlyTolerance + 1},
        {1 * kS - 5 * kMs, false, 1 * kS, 5 * kMs},
        {1 * kS, true, 2 * kS, 1 * kS}}},
      {"late within a period: the next tick keeps its place",
       0,
       {{1 * kS + 900 * kMs, true, 2 * kS, 100 * kMs},
        {2 * kS + 10 * kMs, true, 3 * kS, 990 * kMs},
        {4 * kS, true, 4 * kS, 0},
        {4 * kS, true, 5 * kS, 1 * kS}}},
      {"after the machine slept: one tick, then the schedule starts again from then",
       0,
       {{1 * kS + 3600 * kS, true, 3602 * kS, 1 * kS},
        {3602 * kS, true, 3603 * kS, 1 * kS},
        {3603 * kS + 500 * kMs, true, 3604 * kS, 500 * kMs}}},
      {"a new interval counts from when it is given",
       5 * kS,
       {{5 * kS + 400 * kMs, false, 5 * kS + 650 * kMs, 250 * kMs, 250},
        {5 * kS + 650 * kMs, true, 5 * kS + 900 * kMs, 250 * kMs},
        {5 * kS + 900 * kMs, false, 7 * kS + 900 * kMs, 2 * kS, 2000},
        {7 * kS + 900 * kMs, true, 9 * kS + 900 * kMs, 2 * kS}}},
      {"a clock that has run for ten years",
       10 * kYear,
       {{10 * kYear + 1 * kS, true, 10 * kYear + 2 * kS, 1 * kS},
        {10 * kYear + 3 * kS + 1, true, 10 * kYear + 4 * kS + 1, 1 * kS}}},
  };
  for (const Case& c : cases) {
    TickSchedule schedule(1000);
    schedule.Start(c.start);
    int n = 0;
    for (const Step& step : c.steps) {
      bool tick = false;
      if (step.newIntervalMs != 0) {
        schedule.SetInterval(step.newIntervalMs);
        schedule.Start(step.now);
      } else {
        tick = schedule.Take(step.now);
      }
      EXPECT_EQ(tick, step.tick) << c.name << ", step " << n;
      EXPECT_EQ(schedule.Due(), step.due) << c.name << ", step " << n;
      EXPECT_EQ(schedule.DelayFrom(step.now), step.delay) << c.name << ", step " << n;
      ++n;
    }
  }
}

TEST(TickSchedule, IntervalBelowOneMillisecond_IsOneMillisecond) {
  for (int ms : {0, -5}) {
    TickSchedule schedule(ms);
    schedule.Start(0);
    EXPECT_EQ(schedule.Due(), 1 * kMs) << ms;
  }
}

// A month of one-second ticks, each taken a little late or early as a real timer fires, on a
// clock that has already run for ten years: no tick is lost or doubled, and the schedule has
// not drifted by a nanosecond.
TEST(TickSchedule, AMonthOfTicks_KeepTheirPlaces) {
  constexpr long long kTicks = 30LL * 24 * 3600;
  const Nanoseconds start = 10 * kYear + 123 * kMs;
  TickSchedule schedule(1000);
  schedule.Start(start);
  constexpr Nanoseconds kJitter[] = {0, 300 * kMs, -kEarlyTolerance, 999 * kMs, 17, -1 * kMs};
  long long refused = 0;
  std::size_t j = 0;
  for (Nanoseconds due = start + kS; due <= start + kTicks * kS; due += kS) {
    if (!schedule.Take(due + kJitter[j])) ++refused;
    if (++j == std::size(kJitter)) j = 0;
  }
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(schedule.Due(), start + (kTicks + 1) * kS);
}

TEST(TickSchedule, CounterNanoseconds_NeverOverflow) {
  struct Case {
    const char* name;
    std::int64_t count, frequency;
    Nanoseconds ns;
  } cases[] = {
      {"10 MHz, zero", 0, 10'000'000, 0},
      {"10 MHz, one count", 1, 10'000'000, 100},
      {"10 MHz, 2.5 s", 25'000'000, 10'000'000, 2'500'000'000},
      {"3.579545 MHz, one second and one count", 3'579'546, 3'579'545, kS + 279},
      {"3 GHz, a third of a nanosecond", 1, 3'000'000'000, 0},
      // The product count x 1e9 overflows 64 bits after about a month at this frequency.
      {"3 GHz, 36 days", 3'000'000'000LL * 36 * 86400, 3'000'000'000, 36LL * 86400 * kS},
      {"3 GHz, ten years and a half second", 3'000'000'000LL * (10 * kYear / kS) + 1'500'000'000,
       3'000'000'000, 10 * kYear + 500 * kMs},
      {"9 GHz, ten years less a count", 9'000'000'000LL * (10 * kYear / kS) - 1, 9'000'000'000,
       10 * kYear - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CounterNanoseconds(c.count, c.frequency), c.ns) << c.name;
}

// A periodic platform timer is set again only when its next firing, one period on, would miss
// the next due tick: after a late or early firing, for the time left, and then back to the
// interval.
TEST(TickSchedule, PeriodToSet_LeavesATimerOnTimeRunning) {
  struct PeriodCase {
    const char* name;
    Nanoseconds now;  // the schedule started at 0 with a 1 s interval, its tick due at 1 s
    int runningMs;
    int wanted;
  };
  const PeriodCase cases[] = {
      {"not set yet: the interval", 0, 0, 1000},
      {"running at the interval, on time", 0, 1000, 0},
      {"running, a millisecond early or late", 1 * kMs, 1000, 0},
      {"late by 300 ms: the time left", 300 * kMs, 1000, 700},
      {"the time left rounds up", 300 * kMs + 1, 1000, 700},
      {"back on time after a short period: the interval", 0, 700, 1000},
      {"a short period that meets the tick stays", 300 * kMs, 700, 0},
      {"due now: at least the minimum", 1 * kS, 1000, 10},
      {"past due: at least the minimum", 2 * kS, 0, 10},
  };
  for (const PeriodCase& c : cases) {
    TickSchedule schedule(1000);
    schedule.Start(0);
    EXPECT_EQ(schedule.PeriodToSet(c.now, c.runningMs, 10), c.wanted) << c.name;
  }
}
