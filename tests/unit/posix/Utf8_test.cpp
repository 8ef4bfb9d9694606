// The Linux profile store's text codec: wide UTF-32 texts to UTF-8 and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/posix/PosixProfileStore.h"

namespace sorvane {
namespace {

using namespace std::string_literals;

struct CodecCase {
  std::wstring wide;
  std::string narrow;
};

TEST(Utf8Codec, ValidTexts_RoundTripByteForByte) {
  const std::vector<CodecCase> cases = {
      {L"", ""},
      {L"F1=10", "F1=10"},
      {L"a\0b"s, "a\0b"s},
      {L"\u007F\u0080", "\x7F\xC2\x80"},
      {L"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
      {L"\uD7FF\uE000\uFFFD\uFFFF", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xEF\xBF\xBF"},
      {L"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {L"\u6700\u524D\u9762", "\xE6\x9C\x80\xE5\x89\x8D\xE9\x9D\xA2"},
  };
  PosixProfileStore store;
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(c.narrow);
    EXPECT_EQ(store.ToNarrow(c.wide), c.narrow);
    EXPECT_EQ(store.ToWide(c.narrow), c.wide);
  }
}

TEST(Utf8Codec, ToNarrowOfNonScalarValues_GivesReplacementCharacters) {
  const std::wstring units = {L'a',
                              static_cast<wchar_t>(0xD800),
                              static_cast<wchar_t>(0xDFFF),
                              static_cast<wchar_t>(0x110000),
                              static_cast<wchar_t>(-1),
                              L'b'};
  EXPECT_EQ(PosixProfileStore().ToNarrow(units),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
}

struct InvalidCase {
  const char* name;
  std::string bytes;
  std::wstring wide;
};

TEST(Utf8Codec, ToWideOfInvalidBytes_GivesOneReplacementPerMaximalInvalidPart) {
  const std::wstring r = L"\uFFFD";
  const std::vector<InvalidCase> cases = {
      {"stray continuation", "a\x80z", L"a" + r + L"z"},
      {"two stray continuations", "\x80\xBF", r + r},
      {"bytes that never start a sequence", "\xC0\xC1\xF5\xFF", r + r + r + r},
      {"overlong two bytes", "\xC0\xAF", r + r},
      {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", r + r + r + r},
      {"encoded surrogate", "\xED\xA0\x80", r + r + r},
      {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"truncated at the end", "ok\xE6\x9C", L"ok" + r},
      {"truncated before ASCII",
       "\xF0\x9F\x98"
       "A",
       r + L"A"},
      {"truncated before a lead byte", "\xE6\xC3\xA9", r + L"\u00E9"},
      {"lone lead at the end", "\xC3", r},
      {"NULs are kept", "\0x\0"s, L"\0x\0"s},
      {"NUL breaks a sequence", "\xC3\0"s, r + L"\0"s},
  };
  PosixProfileStore store;
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(store.ToWide(c.bytes), c.wide);
  }
}

}  // namespace
}  // namespace sorvane
