// The n-th tick comes at start + n intervals on the monotonic clock, whatever the delays of
// the event loop; a tick that comes after the machine slept is one tick, and the schedule
// starts again from then.
#include "platform/fltk/Timer_fltk.h"

#include <FL/Fl.H>
#include <time.h>

#include "platform/fltk/Guard_fltk.h"

namespace sorvane::fltk {
namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

Timer::Timer(int intervalMs, bool enabled) : intervalMs_(intervalMs) { SetEnabled(enabled); }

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
  if (milliseconds == intervalMs_) return;
  intervalMs_ = milliseconds;
  if (enabled_) Start();
}

void Timer::Start() {
  if (scheduled_) Fl::remove_timeout(&Timer::Due, this);
  scheduled_ = false;
  if (intervalMs_ <= 0) return;
  start_ = Now();
  ticks_ = 0;
  ScheduleNext(start_);
}

void Timer::ScheduleNext(double now) {
  const double period = intervalMs_ / 1000.0;
  dueAt_ = start_ + static_cast<double>(ticks_ + 1) * period;
  Fl::add_timeout(dueAt_ > now ? dueAt_ - now : 0.0, &Timer::Due, this);
  scheduled_ = true;
}

void Timer::Due(void* data) {
  auto* self = static_cast<Timer*>(data);
  self->scheduled_ = false;
  Guarded([self] {
    const double period = self->intervalMs_ / 1000.0;
    const double now = Now();
    ++self->ticks_;
    const double due = self->start_ + static_cast<double>(self->ticks_) * period;
    if (now - due > period) {
      self->start_ = now;
      self->ticks_ = 0;
    }
    // The tick may switch the timer off or on again; schedule only if nobody else did.
    const double firedFor = self->dueAt_;
    if (self->tick_) self->tick_();
    if (self->enabled_ && !self->scheduled_) {
      // Inside a timeout FLTK counts a new delay from when this one was due, not from now
      // (it subtracts the lateness itself), so the delay is the distance between the two dues.
      self->dueAt_ = self->start_ + static_cast<double>(self->ticks_ + 1) * period;
      Fl::repeat_timeout(self->dueAt_ - firedFor, &Timer::Due, self);
      self->scheduled_ = true;
    }
  });
}

}  // namespace sorvane::fltk
