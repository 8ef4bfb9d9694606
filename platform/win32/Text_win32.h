// Conversions between the program's wide texts and the ANSI code page, and error descriptions.
#pragma once

#include <windows.h>

#include <string>

namespace sorvane::win32 {

// The ANSI form; a character the code page cannot hold becomes its default character ("?"),
// never a look-alike. Embedded NULs are kept.
std::string AnsiFromWide(const std::wstring& text);

// The wide form of ANSI text; a byte sequence that does not decode becomes U+FFFD.
std::wstring WideFromAnsi(const std::string& text);

// The system's description of an error code, without the trailing line break.
std::wstring ErrorText(DWORD error);

}  // namespace sorvane::win32
