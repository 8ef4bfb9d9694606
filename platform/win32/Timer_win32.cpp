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
  Arm();
}

// The time from now to the next due tick, rounded up to whole milliseconds.
void Timer::Arm() {
  const Nanoseconds left = schedule_.DelayFrom(Now());
  Nanoseconds ms = (left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
  if (ms < USER_TIMER_MINIMUM) ms = USER_TIMER_MINIMUM;
  (void)SetTimer(window_, id_, static_cast<UINT>(ms), nullptr);
}

bool Timer::TakeTick() {
  if (!enabled_) {
    (void)KillTimer(window_, id_);
    return false;
  }
  const bool tick = schedule_.Take(Now());
  Arm();
  return tick;
}

}  // namespace sorvane::win32
