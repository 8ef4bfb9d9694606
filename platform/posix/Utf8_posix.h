// The settings file's text on Linux is UTF-8; the program's texts are wide (UTF-32 wchar_t).
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// UTF-8 of a wide text; a unit that is no Unicode scalar value (a surrogate, a value above
// U+10FFFF, a negative wchar_t) becomes U+FFFD.
std::string EncodeUtf8(std::wstring_view text);

// The wide text of UTF-8 bytes; each maximal invalid part of a sequence (a stray continuation
// byte, a truncated, overlong or surrogate sequence) becomes one U+FFFD. NUL bytes stay NULs.
std::wstring DecodeUtf8(std::string_view bytes);

}  // namespace sorvane
