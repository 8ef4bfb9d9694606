// The window's one timer, scheduled against the performance counter.
#include "platform/win32/Timer_win32.h"

namespace sorvane::win32 {

Timer::Timer(HWND window, UINT_PTR id, int intervalMs, bool enabled)
    : window_(window), id_(id), schedule_(intervalMs) {
  LARGE_INTEGER frequency{};
  (void)QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1000;
  if (enabled) SetEnabled(true);
}

// A window already gone took its timers with it: KillTimer then fails, and nothing is left.
Timer::~Timer() {
  if (enabled_) (void)KillTimer(window_, id_);
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    Start();
  } else {
    (void)KillTimer(window_, id_);
    armedMs_ = 0;
  }
}

void Timer::SetInterval(int milliseconds) {
  schedule_.SetInterval(milliseconds);
  if (enabled_) Start();
}

Nanoseconds Timer::Now() const {
  LARGE_INTEGER now{};
  (void)QueryPerformanceCounter(&now);
  return CounterNanoseconds(now.QuadPart, frequency_);
}

void Timer::Start() {
  schedule_.Start(Now());
  armedMs_ = 0;
  Arm(Now());
}

// A window timer is periodic: left running, it fires again one period after this firing. It is
// set again only when that would miss the next due tick by more than the schedule allows early,
// as after a firing that came late or early, and then for the time left (rounded up to whole
// milliseconds); close to a whole interval, for the interval itself. Each setting is a round
// trip to the window system, which a timer on time every interval never makes.
void Timer::Arm(Nanoseconds now) {
  const Nanoseconds left = schedule_.DelayFrom(now);
  const Nanoseconds armed = static_cast<Nanoseconds>(armedMs_) * kNanosecondsPerMillisecond;
  if (armedMs_ != 0 && left - armed <= kEarlyTolerance && armed - left <= kEarlyTolerance) return;
  const Nanoseconds interval = schedule_.Interval();
  Nanoseconds ms = (left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
  if (left - interval <= kEarlyTolerance && interval - left <= kEarlyTolerance)
    ms = interval / kNanosecondsPerMillisecond;
  if (ms < USER_TIMER_MINIMUM) ms = USER_TIMER_MINIMUM;
  armedMs_ = static_cast<UINT>(ms);
  (void)SetTimer(window_, id_, armedMs_, nullptr);
}

bool Timer::TakeTick() {
  if (!enabled_) {
    (void)KillTimer(window_, id_);
    return false;
  }
  const Nanoseconds now = Now();
  const bool tick = schedule_.Take(now);
  Arm(now);
  return tick;
}

}  // namespace sorvane::win32
