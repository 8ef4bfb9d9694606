// The settings file's text on Linux is UTF-8; the program's texts are wide (UTF-32 wchar_t). File
// paths are bytes, mostly UTF-8, and keep every byte through the wide form.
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

// The wide form of a path's bytes: what decodes as UTF-8 as its characters, and each other byte
// (0x80..0xFF) alone as U+DC80..U+DCFF.
std::wstring DecodePath(std::string_view bytes);

// The bytes of a wide path: U+DC80..U+DCFF as the byte each stands for, the rest as UTF-8 (any
// other unit that is no scalar value as U+FFFD). EncodePath(DecodePath(b)) == b for all bytes b.
std::string EncodePath(std::wstring_view path);

}  // namespace sorvane
