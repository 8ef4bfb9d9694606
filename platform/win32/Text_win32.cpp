// Conversions between wide texts and the ANSI code page.
#include "platform/win32/Text_win32.h"

#include "core/NumberText.h"
#include "platform/win32/Failure_win32.h"

namespace sorvane::win32 {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

int Length(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw Failure("text too long");
  return static_cast<int>(size);
}

// Decodes one character at a time, so a bad sequence costs only itself.
std::wstring DecodeEachCharacter(const std::string& text) {
  std::wstring wide;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[i])) != 0;
    const std::size_t length = lead && i + 1 < text.size() ? 2 : 1;
    wchar_t out[2];
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data() + i,
                                      static_cast<int>(length), out, 2);
    if (n > 0) {
      wide.append(out, static_cast<std::size_t>(n));
    } else {
      wide += kReplacement;
    }
    i += length;
  }
  return wide;
}

}  // namespace

std::string AnsiFromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = Length(text.size());
  // No best fit: a path with a character the code page lacks must not quietly name another file.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size =
      WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) throw Failure("The text cannot be converted to the ANSI code page.");
  std::string narrow(static_cast<std::size_t>(size), '\0');
  (void)WideCharToMultiByte(CP_ACP, flags, text.data(), length, narrow.data(), size, nullptr,
                            nullptr);
  return narrow;
}

std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return {};
  const int length = Length(text.size());
  CPINFO info{};
  // UTF-8 as the ANSI code page already puts U+FFFD for what does not decode.
  if (GetCPInfo(CP_ACP, &info) && info.MaxCharSize <= 2) return DecodeEachCharacter(text);
  const int loose = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (loose <= 0) throw Failure("The text cannot be converted from ANSI.");
  std::wstring wide(static_cast<std::size_t>(loose), L'\0');
  (void)MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), loose);
  return wide;
}

std::wstring ErrorText(DWORD error) {
  // The system's descriptions are a line or two; one that does not fit gives the code instead.
  wchar_t buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, buffer, 512, nullptr);
  while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' ||
                        buffer[length - 1] == L' ')) {
    --length;
  }
  if (length == 0) return L"Error " + IntegerText(error) + L".";
  return std::wstring(buffer, length);
}

}  // namespace sorvane::win32
