// The window's one timer, scheduled against the performance counter.
#include "platform/win32/Timer_win32.h"

namespace sorvane::win32 {
namespace {

// A window timer may come this early against the counter; such a message counts as on time
// rather than costing another round of the system's timer granularity.
constexpr std::int64_t kEarlyToleranceMs = 2;

}  // namespace

Timer::Timer(HWND window, UINT_PTR id, int intervalMs, bool enabled)
    : window_(window), id_(id), interval_(intervalMs > 0 ? intervalMs : 1) {
  LARGE_INTEGER frequency{};
  (void)QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1000;
  if (enabled) SetEnabled(true);
}

Timer::~Timer() {
  if (enabled_ && IsWindow(window_)) (void)KillTimer(window_, id_);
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
  interval_ = milliseconds > 0 ? milliseconds : 1;
  // A new interval counts from now, as switching the timer on does.
  if (enabled_) Start();
}

std::int64_t Timer::Now() const {
  LARGE_INTEGER now{};
  (void)QueryPerformanceCounter(&now);
  return now.QuadPart;
}

void Timer::Start() {
  start_ = Now();
  ticks_ = 0;
  Arm();
}

// The time from now to the next due tick, rounded up to whole milliseconds.
void Timer::Arm() {
  const std::int64_t due = start_ + (ticks_ + 1) * interval_ * frequency_ / 1000;
  const std::int64_t left = due - Now();
  std::int64_t ms = left > 0 ? (left * 1000 + frequency_ - 1) / frequency_ : 0;
  if (ms < USER_TIMER_MINIMUM) ms = USER_TIMER_MINIMUM;
  (void)SetTimer(window_, id_, static_cast<UINT>(ms), nullptr);
}

bool Timer::TakeTick() {
  if (!enabled_) {
    (void)KillTimer(window_, id_);
    return false;
  }
  const std::int64_t now = Now();
  const std::int64_t due = start_ + (ticks_ + 1) * interval_ * frequency_ / 1000;
  const std::int64_t early = kEarlyToleranceMs * frequency_ / 1000;
  if (now < due - early) {
    Arm();
    return false;
  }
  const std::int64_t period = interval_ * frequency_ / 1000;
  if (now - due > period) {
    // After the machine slept, one tick for the whole gap, and the schedule starts over.
    start_ = now;
    ticks_ = 0;
  } else {
    ++ticks_;
  }
  Arm();
  return true;
}

}  // namespace sorvane::win32
