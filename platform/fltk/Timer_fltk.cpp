// The window's one-second timer on FLTK timeouts: the core's schedule on CLOCK_MONOTONIC.
#include "platform/fltk/Timer_fltk.h"

#include <FL/Fl.H>
#include <time.h>

#include "platform/fltk/Guard_fltk.h"

namespace sorvane::fltk {
namespace {

Nanoseconds Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<Nanoseconds>(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
}

double Seconds(Nanoseconds ns) {
  return static_cast<double>(ns) / static_cast<double>(kNanosecondsPerSecond);
}

}  // namespace

Timer::Timer(int intervalMs, bool enabled) : schedule_(intervalMs) { SetEnabled(enabled); }

Timer::~Timer() {
  if (scheduled_) Fl::remove_timeout(&Timer::Due, this);
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    Start();
  } else if (scheduled_) {
    Fl::remove_timeout(&Timer::Due, this);
    scheduled_ = false;
  }
}

void Timer::SetInterval(int milliseconds) {
  schedule_.SetInterval(milliseconds);
  if (enabled_) Start();
}

void Timer::Start() {
  if (scheduled_) Fl::remove_timeout(&Timer::Due, this);
  const Nanoseconds now = Now();
  schedule_.Start(now);
  Arm(now);
}

void Timer::Arm(Nanoseconds now) {
  const Nanoseconds delay = schedule_.DelayFrom(now);
  armedFor_ = now + delay;
  Fl::add_timeout(Seconds(delay), &Timer::Due, this);
  scheduled_ = true;
}

void Timer::Due(void* data) {
  auto* self = static_cast<Timer*>(data);
  self->scheduled_ = false;
  Guarded([self] {
    const Nanoseconds now = Now();
    const Nanoseconds late = now > self->armedFor_ ? now - self->armedFor_ : 0;
    // A timeout that comes too early (FLTK counts on the wall clock) is no tick.
    if (self->schedule_.Take(now) && self->tick_) self->tick_();
    // The tick may switch the timer off or on again; schedule only if nobody else did.
    if (self->enabled_ && !self->scheduled_) {
      // Inside a timeout FLTK counts a new delay from when this one was due, not from now (it
      // takes the lateness off itself), so the lateness goes back onto the delay.
      const Nanoseconds delay = self->schedule_.DelayFrom(now);
      self->armedFor_ = now + delay;
      Fl::repeat_timeout(Seconds(delay + late), &Timer::Due, self);
      self->scheduled_ = true;
    }
  });
}

}  // namespace sorvane::fltk
