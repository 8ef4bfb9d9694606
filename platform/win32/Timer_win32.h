// The window's one timer: ticks once an interval, on a schedule that does not drift.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Seam.h"

namespace sorvane::win32 {

// The n-th tick is due n intervals after the timer was switched on; each tick re-arms a one-shot
// window timer for the time left to the next due tick, so late timer messages never add up.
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
  void Arm();
  std::int64_t Now() const;

  HWND window_;
  UINT_PTR id_;
  std::int64_t interval_;
  bool enabled_ = false;
  std::int64_t start_ = 0;  // in counter units
  std::int64_t ticks_ = 0;  // ticks given since start_
  std::int64_t frequency_;
};

}  // namespace sorvane::win32
