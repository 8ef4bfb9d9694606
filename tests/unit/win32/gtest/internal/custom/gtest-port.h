// GoogleTest's port settings for the cross-built Windows tests, found before GoogleTest's own
// empty header of the same name.
#pragma once

// The toolchain's win32 thread model has no std::mutex or std::condition_variable, which
// GoogleTest's own Notification is built on. It only ever holds back a thread that GoogleTest
// starts itself, and the tests start none, so a flag that is polled is enough.
#define GTEST_HAS_NOTIFICATION_ 1

#include <atomic>

extern "C" __declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;
  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) Sleep(1);
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
