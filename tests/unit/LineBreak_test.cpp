// A warning's text broken to a width: at blanks and path separators, inside long words, with
// the text's own line breaks and surrogate pairs kept whole.
#include "core/LineBreak.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sorvane;

namespace {

// A line fits when it has at most `width` characters, a surrogate pair counting as one.
class FitsIn final : public ILineFit {
 public:
  explicit FitsIn(std::size_t width) : width_(width) {}
  bool Fits(const wchar_t* s, std::size_t length) const override {
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i, ++n)
      if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < length && s[i + 1] >= 0xDC00 &&
          s[i + 1] <= 0xDFFF)
        ++i;
    return n <= width_;
  }

 private:
  std::size_t width_;
};

}  // namespace

TEST(BreakLines, BreaksWhereALineWouldNotFit) {
  struct Case {
    const char* name;
    std::size_t width;
    std::wstring text, lines;
  } cases[] = {
      {"empty", 10, L"", L""},
      {"fits as it is", 10, L"one two", L"one two"},
      {"after a blank, the blank dropped", 7, L"one two three", L"one two\nthree"},
      {"a blank right at the width", 3, L"one two", L"one\ntwo"},
      {"between folders", 12, L"C:\\Timers\\Sorvane\\KeyHook.dll",
       L"C:\\Timers\\\nSorvane\\\nKeyHook.dll"},
      {"between folders with slashes", 8, L"/home/user/sorvane", L"/home/\nuser/\nsorvane"},
      {"a word wider than a line", 4, L"abcdefghij k", L"abcd\nefgh\nij k"},
      {"the text's own breaks kept", 20, L"first\n\nsecond", L"first\n\nsecond"},
      {"own break after a broken line", 3, L"ab cd\nef", L"ab\ncd\nef"},
      {"a pair kept whole", 2,
       L"a\xD83D\xDE00"
       L"bc",
       L"a\xD83D\xDE00\nbc"},
      {"lone low surrogates (undecodable bytes of a folder) break apart", 2, L"\xDC80\xDC81\xDC82",
       L"\xDC80\xDC81\n\xDC82"},
      {"nothing fits: one character a line", 0, L"abc", L"a\nb\nc"},
  };
  for (const Case& c : cases) EXPECT_EQ(BreakLines(c.text, FitsIn(c.width)), c.lines) << c.name;
}

TEST(BreakLines, KeepsEveryCharacterOfALongWarning) {
  const std::wstring folder(300, L'x');
  const std::wstring text = L"The library " + folder + L"\\KeyHook.dll could not be loaded.";
  const std::wstring lines = BreakLines(text, FitsIn(40));
  std::wstring joined;
  std::size_t start = 0;
  while (start <= lines.size()) {
    std::size_t end = lines.find(L'\n', start);
    if (end == std::wstring::npos) end = lines.size();
    const std::wstring line = lines.substr(start, end - start);
    EXPECT_LE(line.size(), 40u) << line.size();
    joined += line;
    start = end + 1;
  }
  std::wstring withoutBlanks = text;
  auto dropBlanks = [](std::wstring& s) {
    s.erase(std::remove(s.begin(), s.end(), L' '), s.end());
  };
  dropBlanks(withoutBlanks);
  dropBlanks(joined);
  EXPECT_EQ(joined, withoutBlanks);
}
