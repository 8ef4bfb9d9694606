// The errors the Windows program raises itself: a fixed description and nothing else.
#pragma once

#include <exception>

namespace sorvane::win32 {

// Caught as std::exception like the library's error types, but without their string member,
// whose copy-on-write string code the library would otherwise link in whole.
class Failure : public std::exception {
 public:
  // `what` must outlive the error: a literal.
  explicit Failure(const char* what) noexcept : what_(what) {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_;
};

}  // namespace sorvane::win32
