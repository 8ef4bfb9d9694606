// The errors the standard containers raise, thrown as the program's own types.
#include <cstdarg>
#include <cstddef>
#include <new>

#include "platform/win32/Failure_win32.h"

// The library's versions of these throw std::length_error and its kin, whose string member
// brings in the library's copy-on-write strings and random device (about 40 KiB). The
// descriptions stay the same, and every handler that looks at these errors catches
// std::exception.
namespace sorvane::win32 {
namespace {

// A description formatted from the library's pattern: "%s", "%zu" and "%%", as the library's own
// formatter knows them.
class FormattedFailure : public std::exception {
 public:
  FormattedFailure(const char* pattern, va_list arguments) noexcept {
    for (const char* p = pattern; *p != '\0' && length_ < kCapacity; ++p) {
      if (*p != '%') {
        Put(*p);
      } else if (p[1] == 's') {
        for (const char* s = va_arg(arguments, const char*); *s != '\0'; ++s) Put(*s);
        ++p;
      } else if (p[1] == 'z' && p[2] == 'u') {
        PutNumber(va_arg(arguments, std::size_t));
        p += 2;
      } else if (p[1] == '%') {
        Put('%');
        ++p;
      } else {
        Put('%');
      }
    }
    text_[length_] = '\0';
  }
  const char* what() const noexcept override { return text_; }

 private:
  static constexpr std::size_t kCapacity = 255;

  void Put(char c) noexcept {
    if (length_ < kCapacity) text_[length_++] = c;
  }
  void PutNumber(std::size_t value) noexcept {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) Put(digits[--count]);
  }

  char text_[kCapacity + 1];
  std::size_t length_ = 0;
};

}  // namespace
}  // namespace sorvane::win32

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }

void __throw_bad_array_new_length() { throw bad_array_new_length(); }

void __throw_length_error(const char* what) { throw sorvane::win32::Failure(what); }

void __throw_logic_error(const char* what) { throw sorvane::win32::Failure(what); }

void __throw_out_of_range_fmt(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  const sorvane::win32::FormattedFailure failure(pattern, arguments);
  va_end(arguments);
  throw failure;
}

}  // namespace std
