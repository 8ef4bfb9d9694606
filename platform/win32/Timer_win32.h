// The window's one timer: ticks once an interval, on a schedule that does not drift.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/Ports.h"
#include "core/TickSchedule.h"

namespace sorvane::win32 {

// Reads the performance counter for the core's schedule; a firing off that schedule sets the
// window timer again for the time left to the next due tick, so late timer messages never add
// up, and a timer on time runs on as it is.
class Timer final : public ITimer {
 public:
  Timer(HWND window, UINT_PTR id, int intervalMs, bool enabled);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override;
  void SetInterval(int milliseconds) override;

  // For the window's WM_TIMER with this timer's id: whether a tick is due now.
  bool TakeTick();
  UINT_PTR Id() const { return id_; }

 private:
  void Start();
  void Arm(Nanoseconds now);
  Nanoseconds Now() const;

  HWND window_;
  UINT_PTR id_;
  TickSchedule schedule_;
  bool enabled_ = false;
  UINT armedMs_ = 0;        // the period the window timer runs at; 0 while it is not set
  std::int64_t frequency_;  // performance counter counts per second
};

}  // namespace sorvane::win32
