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
// when IniCanWrite refuses the names. An empty `fileBytes` stands for a new file. New lines take
// the file's own line end, the first it has; `newLineEnd` in a file that has none yet.
std::optional<std::string> IniWithValue(std::string_view fileBytes, std::string_view section,
                                        std::string_view key, std::string_view value,
                                        std::string_view newLineEnd = "\n");

// What a profile read hands back: the value of `key` in `section` of `fileBytes` (null: the file
// is missing or unreadable), or `def` when absent, cut to size - 1 bytes and followed by a NUL.
// A null section, key or default reads as absent or empty; a NUL inside a value is copied like
// any byte, and the caller's text ends there.
void IniCopyValue(const std::string* fileBytes, const char* section, const char* key,
                  const char* def, char* buffer, std::uint32_t size);

// Copies `text` into `buffer`, cut to size - 1 bytes and followed by a NUL.
void IniCopyText(std::string_view text, char* buffer, std::uint32_t size);

// A settings file in UTF-16 begins with a byte-order mark, in either byte order, as the profile
// calls take it. One without a mark (as `cmd /u` writes it) is UTF-16 in the order in which its
// first character that is no blank or line end is an ASCII one, its other byte NUL; or in which
// its first line end is a unit of its own, its other byte NUL, where the first line holds other
// characters: the first CR or LF byte where it is such a unit, or else the first CR or LF unit
// after a first line of no ASCII, found unit by unit (a byte 0x0A or 0x0D may be half of a
// character: U+4E0A, U+300D). Text of a narrow encoding has no NUL there. Every other file is
// text of the system's narrow encoding.
enum class Utf16Order { None, Little, Big };
Utf16Order IniUtf16Order(std::string_view fileBytes);
// Whether a file that is no UTF-16 by the rule above is a quarter NUL bytes or more in its first
// 64 bytes, as UTF-16 is and text of a narrow encoding is not: it cannot be read safely either
// way, and must never get lines of a narrow encoding.
bool IniLooksUtf16(std::string_view fileBytes);

// A UTF-16 file as a text the rules above read and edit: each 16-bit unit on its own, ASCII as
// itself and any other unit as three bytes from 0x80 up, so that no other unit reads as a blank,
// a line end or a sign of the INI text, and the units an edit does not touch come back as they
// were. The mark becomes the three bytes that the rules skip as a byte-order mark, and so does a
// second U+FEFF after it. An odd last byte is no unit and is left out.
std::string IniUnitText(std::string_view fileBytes, Utf16Order order);
// The file bytes of a unit text, in `order`.
std::string IniUtf16Bytes(std::string_view unitText, Utf16Order order);
// The unit text of a wide text (a character beyond 16 bits as its surrogate pair) and back.
std::string IniUnitTextOf(std::wstring_view text);
std::wstring IniWideOf(std::string_view unitText);

}  // namespace sorvane
