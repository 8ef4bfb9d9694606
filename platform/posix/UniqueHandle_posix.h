// Ownership of the settings file layer's descriptors and folder streams on Linux.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <utility>

namespace sorvane::posix {

// Owns one descriptor or stream and releases it once, with Close, when it goes. The result of
// that release is not looked at: nothing was written through it, or a failed write has already
// been seen; Close() is there for the one release whose result counts.
template <typename T, auto CloseFunction, T Null>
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
  // Releases now and tells whether the kernel took it without an error (for a descriptor
  // written to: a late write error shows here).
  bool Close() { return handle_ != Null && CloseFunction(Release()) == 0; }

 private:
  T handle_ = Null;
};

using UniqueFd = UniqueHandle<int, &close, -1>;
using UniqueDir = UniqueHandle<DIR*, &closedir, nullptr>;

}  // namespace sorvane::posix
