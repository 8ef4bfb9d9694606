// The store behind the settings module: one INI value read or written, in narrow text.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane {

class IProfileStore {
 public:
  virtual ~IProfileStore() = default;
  // The store's narrow form of a wide text (Win32: the ANSI code page; Linux: UTF-8).
  // Characters the encoding cannot hold are replaced, never dropped silently into an error.
  virtual std::string ToNarrow(const std::wstring& text) = 0;
  // The wide form of narrow text; bytes that do not decode become U+FFFD.
  virtual std::wstring ToWide(const std::string& text) = 0;
  // Copies the value of `key` in `section` of `file` into `buffer`, cut to size - 1 units and
  // followed by a NUL, or `def` when the file, section or key is absent or unreadable.
  virtual void GetString(const char* section, const char* key, const char* def, char* buffer,
                         std::uint32_t size, const char* file) = 0;
  // Leaves `file` holding `key` = `value` in `section`, every other line as it was. A file or
  // folder that cannot be written is left alone, without an error.
  virtual void WriteString(const char* section, const char* key, const char* value,
                           const char* file) = 0;
};

}  // namespace sorvane
