// Ownership of the Linux program's and hook library's OS handles: one move-only owner.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

namespace sorvane::fltk {

// Owns one handle and releases it once, with Close, when it goes.
template <typename T, auto Close, T Null = T{}>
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
    if (handle_ != Null) (void)Close(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = Null;
};

// A file descriptor; -1 is none.
using UniqueFd = UniqueHandle<int, &::close, -1>;

// A library opened with dlopen.
using UniqueLibrary = UniqueHandle<void*, &::dlclose>;

// Both ends of a pipe.
struct PipeEnds {
  UniqueFd read;
  UniqueFd write;
};

// pipe2 with these flags; both ends empty when it fails.
inline PipeEnds OpenPipe(int flags) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, flags) != 0) return {};
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

}  // namespace sorvane::fltk
