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

// A window timer is periodic: left running, it fires again one period after this firing, and it
// is set again only when the schedule asks for another period, as after a firing that came late
// or early. Each setting is a round trip to the window system, which a timer on time every
// interval never makes.
void Timer::Arm(Nanoseconds now) {
  const int ms =
      schedule_.PeriodToSet(now, static_cast<int>(armedMs_), static_cast<int>(USER_TIMER_MINIMUM));
  if (ms == 0) return;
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
