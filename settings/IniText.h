// The settings file's text rules the store is built on: finding a value, making a changed file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The value of `key` in the first `[section]` block of `fileBytes`, with the blanks around it and
// one matching pair of quotes removed; nullopt when the section or the key is absent. Names
// match whatever their ASCII letter case. The view points into `fileBytes`.
std::optional<std::string_view> IniFindValue(std::string_view fileBytes, std::string_view section,
                                             std::string_view key);

// Whether `section`, `key` and `value` can be written without adding lines or sections, and so
// that the key reads back under its own name.
bool IniCanWrite(std::string_view section, std::string_view key, std::string_view value);

// The whole file after setting `key` = `value` in `section`, every other byte as it was; nullopt
// when IniCanWrite refuses the names. An empty `fileBytes` stands for a new file.
std::optional<std::string> IniWithValue(std::string_view fileBytes, std::string_view section,
                                        std::string_view key, std::string_view value);

// What a profile read hands back: the value of `key` in `section` of `fileBytes` (null: the file
// is missing or unreadable), or `def` when absent, cut to size - 1 bytes and followed by a NUL.
// A null section, key or default reads as absent or empty; a NUL inside a value is copied like
// any byte, and the caller's text ends there.
void IniCopyValue(const std::string* fileBytes, const char* section, const char* key,
                  const char* def, char* buffer, std::uint32_t size);

}  // namespace sorvane
