// The window's one-second timer: the core's schedule on a timer descriptor of the kernel's.
#pragma once

#include <functional>

#include "core/Ports.h"
#include "core/TickSchedule.h"
#include "platform/posix/UniqueHandle_posix.h"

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
  static void Due(int fd, void* data);
  void Start();
  // Arms the descriptor for the tick the schedule has due next.
  void Arm();
  void Disarm();

  std::function<void()> tick_;
  TickSchedule schedule_;
  posix::UniqueFd descriptor_;
  bool enabled_ = false;
  bool watched_ = false;  // FLTK's loop waits on the descriptor
};

}  // namespace sorvane::fltk
