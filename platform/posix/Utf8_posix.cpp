// UTF-8 to and from the program's wide texts, replacing what does not decode; and file paths,
// whose bytes all come back as they were.
#include "platform/posix/Utf8_posix.h"

#include <cstddef>
#include <cstdint>

namespace sorvane {
namespace {

static_assert(sizeof(wchar_t) == 4, "the Linux build expects UTF-32 wchar_t");

constexpr char32_t kReplacement = 0xFFFD;
// A path's bytes that do not decode stand as U+DC80..U+DCFF: low surrogates, which no
// well-formed UTF-8 gives, so every such unit in a wide path stands for exactly one byte.
constexpr std::uint32_t kEscapeBase = 0xDC00;
constexpr std::uint32_t kEscapeFirst = 0xDC80;
constexpr std::uint32_t kEscapeLast = 0xDCFF;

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

// Whether a well-formed sequence starts at bytes[i]; if so `c` gets its value. `taken` is how
// many bytes it spans, or for a broken one how many it took before it broke (at least one).
bool ReadSequence(std::string_view bytes, std::size_t i, std::uint32_t& c, std::size_t& taken) {
  auto b = static_cast<unsigned char>(bytes[i]);
  taken = 1;
  if (b < 0x80) {
    c = b;
    return true;
  }
  const Lead lead = ReadLead(b);
  if (lead.length == 0) return false;
  c = lead.bits;
  for (int k = 1; k < lead.length; ++k) {
    unsigned char low = k == 1 ? lead.low : 0x80;
    unsigned char high = k == 1 ? lead.high : 0xBF;
    if (i + taken >= bytes.size()) return false;
    auto next = static_cast<unsigned char>(bytes[i + taken]);
    if (next < low || next > high) return false;
    c = (c << 6) | (next & 0x3Fu);
    ++taken;
  }
  return true;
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
    std::uint32_t c = 0;
    std::size_t taken = 0;
    // An incomplete sequence gives up the bytes it took so far and nothing more: the byte that
    // broke it starts the next attempt.
    const bool complete = ReadSequence(bytes, i, c, taken);
    out.push_back(static_cast<wchar_t>(complete ? c : kReplacement));
    i += taken;
  }
  return out;
}

std::string EncodePath(std::wstring_view path) {
  std::string out;
  out.reserve(path.size());
  for (wchar_t unit : path) {
    auto c = static_cast<std::uint32_t>(unit);
    if (c >= kEscapeFirst && c <= kEscapeLast)
      out.push_back(static_cast<char>(c - kEscapeBase));
    else
      AppendUtf8(out, IsScalarValue(c) ? c : kReplacement);
  }
  return out;
}

std::wstring DecodePath(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint32_t c = 0;
    std::size_t taken = 0;
    if (ReadSequence(bytes, i, c, taken)) {
      out.push_back(static_cast<wchar_t>(c));
      i += taken;
    } else {
      // One escape per byte, not per broken sequence: each byte must come back as it was.
      out.push_back(static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
      ++i;
    }
  }
  return out;
}

}  // namespace sorvane
