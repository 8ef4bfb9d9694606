// The window's one-second timer: a timerfd on CLOCK_BOOTTIME that FLTK's loop waits on, armed
// for each tick the core's schedule gives.
//
// FLTK 1.3 counts its own timeouts on the wall clock: a clock stepped back or forward (by NTP,
// by hand) would cut a wait short or stretch it. The kernel's timer follows the boot clock
// alone, which never steps and goes on counting while the machine sleeps, so a sleep shows as
// one long-late firing: one tick, and the schedule starts again from then.
#include "platform/fltk/Timer_fltk.h"

#include <FL/Fl.H>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/fltk/Guard_fltk.h"

namespace sorvane::fltk {
namespace {

constexpr clockid_t kClock = CLOCK_BOOTTIME;

Nanoseconds Now() {
  timespec t{};
  (void)clock_gettime(kClock, &t);
  return static_cast<Nanoseconds>(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
}

timespec Timespec(Nanoseconds ns) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(ns / kNanosecondsPerSecond);
  t.tv_nsec = static_cast<long>(ns % kNanosecondsPerSecond);
  return t;
}

}  // namespace

Timer::Timer(int intervalMs, bool enabled)
    : schedule_(intervalMs), descriptor_(timerfd_create(kClock, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (!descriptor_) throw std::system_error(errno, std::generic_category(), "timerfd_create");
  SetEnabled(enabled);
}

Timer::~Timer() { Disarm(); }

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    Start();
  } else {
    Disarm();
  }
}

void Timer::SetInterval(int milliseconds) {
  schedule_.SetInterval(milliseconds);
  if (enabled_) Start();
}

void Timer::Start() {
  schedule_.Start(Now());
  Arm();
}

void Timer::Arm() {
  // A delay from now rather than TFD_TIMER_ABSTIME: tools that shift the wall clock of one
  // process (libfaketime) rewrite absolute times of every clock, and the delay, counted on the
  // same clock a moment after reading it, lands as exactly. At least 1 ns: 0 would disarm.
  const Nanoseconds delay = schedule_.DelayFrom(Now());
  itimerspec setting{};
  setting.it_value = Timespec(delay > 0 ? delay : 1);
  (void)timerfd_settime(descriptor_.Get(), 0, &setting, nullptr);
  if (!watched_) {
    Fl::add_fd(descriptor_.Get(), FL_READ, &Timer::Due, this);
    watched_ = true;
  }
}

void Timer::Disarm() {
  const itimerspec off{};
  (void)timerfd_settime(descriptor_.Get(), 0, &off, nullptr);
  if (watched_) {
    Fl::remove_fd(descriptor_.Get());
    watched_ = false;
  }
}

void Timer::Due(int fd, void* data) {
  auto* self = static_cast<Timer*>(data);
  // Reading takes the expiry; nothing to read means another wake-up already took it.
  std::uint64_t expiries = 0;
  if (read(fd, &expiries, sizeof expiries) != static_cast<ssize_t>(sizeof expiries)) return;
  Guarded([self] {
    if (!self->enabled_) return;
    if (self->schedule_.Take(Now()) && self->tick_) self->tick_();
    // The tick may switch the timer off, or off and on again (which started a new schedule and
    // armed it).
    if (self->enabled_) self->Arm();
  });
}

}  // namespace sorvane::fltk
