// Ownership of an OS handle: one move-only owner for every backend's handles.
#pragma once

#include <utility>

namespace sorvane {

// Owns one handle and releases it once, with Close, when it goes. The result of that release
// is not looked at.
template <typename T, auto CloseFunction, T Null = T{}>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  T Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Null; }
  T Release() { return std::exchange(handle_, Null); }
  void Reset(T handle = Null) {
    if (handle_ != Null) (void)CloseFunction(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = Null;
};

}  // namespace sorvane
