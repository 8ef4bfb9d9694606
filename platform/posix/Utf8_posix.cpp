// UTF-8 to and from the program's wide texts, replacing what does not decode.
#include "platform/posix/Utf8_posix.h"

#include <cstddef>
#include <cstdint>

namespace sorvane {
namespace {

static_assert(sizeof(wchar_t) == 4, "the Linux build expects UTF-32 wchar_t");

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalarValue(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// How a lead byte starts a sequence: its length, the bits it carries, and the range its first
// continuation byte must fall in. The narrow ranges after E0, ED, F0 and F4 are what keep out
// overlong forms, surrogates and values above U+10FFFF.
struct Lead {
  int length = 0;  // 0: the byte cannot start a sequence
  std::uint32_t bits = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

Lead ReadLead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, b & 0x1Fu, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0xD, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, b & 0x0Fu, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, b & 0x07u, 0x80, 0xBF};
  if (b == 0xF4) return {4, 4, 0x80, 0x8F};
  return {};
}

}  // namespace

std::string EncodeUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t unit : text) {
    auto c = static_cast<std::uint32_t>(unit);
    AppendUtf8(out, IsScalarValue(c) ? c : kReplacement);
  }
  return out;
}

std::wstring DecodeUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    Lead lead = ReadLead(b);
    std::uint32_t c = lead.bits;
    std::size_t taken = 1;
    bool complete = lead.length > 0;
    for (int k = 1; complete && k < lead.length; ++k) {
      unsigned char low = k == 1 ? lead.low : 0x80;
      unsigned char high = k == 1 ? lead.high : 0xBF;
      if (i + taken >= bytes.size()) {
        complete = false;
        break;
      }
      auto next = static_cast<unsigned char>(bytes[i + taken]);
      if (next < low || next > high) {
        complete = false;
        break;
      }
      c = (c << 6) | (next & 0x3Fu);
      ++taken;
    }
    // An incomplete sequence gives up the bytes it took so far and nothing more: the byte that
    // broke it starts the next attempt.
    out.push_back(static_cast<wchar_t>(complete ? c : kReplacement));
    i += taken;
  }
  return out;
}

}  // namespace sorvane
