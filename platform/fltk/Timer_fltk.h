// The window's one-second timer on FLTK timeouts, kept to a monotonic schedule.
#pragma once

#include <functional>

#include "core/Ports.h"
#include "core/TickSchedule.h"

namespace sorvane::fltk {

class Timer : public ITimer {
 public:
  Timer(int intervalMs, bool enabled);
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Runs at every tick while the timer is enabled.
  void OnTick(std::function<void()> tick) { tick_ = std::move(tick); }

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override;
  void SetInterval(int milliseconds) override;

 private:
  static void Due(void* data);
  void Start();
  // Adds the timeout for the next due tick, outside a running timeout.
  void Arm(Nanoseconds now);

  std::function<void()> tick_;
  TickSchedule schedule_;
  bool enabled_ = false;
  bool scheduled_ = false;
  Nanoseconds armedFor_ = 0;  // when the pending timeout should come, on the monotonic clock
};

}  // namespace sorvane::fltk
