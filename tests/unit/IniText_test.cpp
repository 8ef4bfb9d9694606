// The settings file's text rules on strings, as both stores apply them to a file's bytes: which
// bytes a key reads as, and the whole file a write leaves behind.
#include "settings/IniText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {
namespace {

using namespace std::string_literals;

constexpr char kDefault[] = "DEF";

// The value a read copies into a buffer of `size` bytes; the buffer is larger, so a copy past
// `size` shows.
std::string ReadKey(const std::string& bytes, const char* section, const char* key,
                    std::uint32_t size = 256, const char* def = kDefault) {
  std::vector<char> buffer(size + 2, '#');
  buffer.back() = '\0';
  IniCopyValue(&bytes, section, key, def, buffer.data(), size);
  return std::string(buffer.data());
}

struct ReadCase {
  const char* name;
  std::string contents;
  const char* section;
  const char* key;
  std::string expected;
};

TEST(IniText, ReadRules_FindTheValueAsTheProfileCallsDo) {
  const std::vector<ReadCase> cases = {
      {"plain key", "[FTimer]\nF1=10\n", "FTimer", "F1", "10"},
      {"names in any ASCII case", "[ftimer]\nf1=10\n", "FTIMER", "F1", "10"},
      {"non-ASCII letters are not case-folded", "[\xC3\xA4]\nk=1\n", "\xC3\x84", "k", kDefault},
      {"blanks inside the brackets", "[ \tFTimer\t ]\nF1=10\n", "FTimer", "F1", "10"},
      {"text after the closing bracket", "[FTimer] ; rows\nF1=10\n", "FTimer", "F1", "10"},
      {"blanks around key, = and value", "[FTimer]\n \t F1 \t= \t10 \t\n", "FTimer", "F1", "10"},
      {"blanks inside the value stay", "[A]\nk=a  b\n", "A", "k", "a  b"},
      {"double quotes removed", "[A]\nk=\"  10  \"\n", "A", "k", "  10  "},
      {"single quotes removed", "[A]\nk='10'\n", "A", "k", "10"},
      {"only one pair removed", "[A]\nk=\"\"10\"\"\n", "A", "k", "\"10\""},
      {"mismatched quotes stay", "[A]\nk=\"10'\n", "A", "k", "\"10'"},
      {"a lone quote stays", "[A]\nk=\"\n", "A", "k", "\""},
      {"quotes inside stay", "[A]\nk=a\"b\"\n", "A", "k", "a\"b\""},
      {"comment line", "[A]\n;k=1\n", "A", "k", kDefault},
      {"comment after blanks", "[A]\n \t;k=1\n", "A", "k", kDefault},
      {"semicolon later is part of the value", "[A]\nk=1 ;note\n", "A", "k", "1 ;note"},
      {"a line without = is no key", "[A]\nk\nk 1\n", "A", "k", kDefault},
      {"value is all after the first =", "[A]\nk=a=b\n", "A", "k", "a=b"},
      {"empty value is not the default", "[A]\nk=\n", "A", "k", ""},
      {"blank value is empty", "[A]\nk=  \t\n", "A", "k", ""},
      {"first of two keys", "[A]\nk=1\nK=2\n", "A", "k", "1"},
      {"first of two sections", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
      {"only the first block of a section", "[A]\nj=1\n[B]\n[A]\nk=2\n", "A", "k", kDefault},
      {"key of another section", "[B]\nk=1\n[A]\nj=2\n", "A", "k", kDefault},
      {"key before any section", "k=1\n[A]\n", "A", "k", kDefault},
      {"missing section", "[B]\nk=1\n", "A", "k", kDefault},
      {"empty file", "", "A", "k", kDefault},
      {"'[' without ']' is no header", "[A]\n[broken\nk=1\n", "A", "k", "1"},
      {"byte-order mark skipped", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
      {"byte-order mark only at the start", "[A]\n\xEF\xBB\xBFk=1\n", "A", "k", kDefault},
      {"CRLF", "[A]\r\nj=1\r\nk=2\r\n", "A", "k", "2"},
      {"lone CR", "[A]\rj=1\rk=2\r", "A", "k", "2"},
      {"mixed line ends", "[B]\r\nk=0\r[A]\nj=1\r\nk=2\n", "A", "k", "2"},
      {"CR CR is two line ends", "[A]\r\rk=2\r\r", "A", "k", "2"},
      {"no newline at the end", "[A]\nk=2", "A", "k", "2"},
      {"invalid UTF-8 passes through", "[A]\nk=\xFF\xC3(\n", "A", "k", "\xFF\xC3("},
      {"four-byte UTF-8 in names and value",
       "[\xF0\x9F\x98\x80]\nk\xF0\x9F\x98\x80=\xF0\x9F\x98\x80\n", "\xF0\x9F\x98\x80",
       "k\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"code page 932 trail bytes that look like ASCII", "[A]\n\x83[=2\n\x83\x5C=1\n", "A",
       "\x83\x5C", "1"},
      {"NUL in another line", "[A]\nj=\0\nk=2\n"s, "A", "k", "2"},
      {"NUL in a section name", "[A\0]\nk=1\n[A]\nk=2\n"s, "A", "k", "2"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadKey(c.contents, c.section, c.key), c.expected);
  }
}

TEST(IniText, ReadNulInValue_CopiesEveryByteAndEndsWithNul) {
  const std::string bytes = "[A]\nk=ab\0cd\n"s;
  char buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  IniCopyValue(&bytes, "A", "k", kDefault, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, 7), "ab\0cd\0#"s);
}

struct CutCase {
  std::uint32_t size;
  std::string expected;
};

TEST(IniText, ReadIntoSmallBuffer_CutsValueAndDefaultToSizeLessOne) {
  const std::string bytes = "[A]\nk=12345\n";
  for (const CutCase& c :
       std::vector<CutCase>{{1, ""}, {3, "12"}, {5, "1234"}, {6, "12345"}, {100, "12345"}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(ReadKey(bytes, "A", "k", c.size), c.expected);
    EXPECT_EQ(ReadKey(bytes, "A", "missing", c.size, "abcdef"),
              std::string("abcdef").substr(0, c.size - 1));
  }
}

TEST(IniText, ReadLongValue_CutsTo255BytesInA256ByteBuffer) {
  const std::string bytes = "[A]\nk=" + std::string(10000, 'x') + "\n";
  std::vector<char> buffer(300, '#');
  IniCopyValue(&bytes, "A", "k", kDefault, buffer.data(), 256);
  EXPECT_EQ(std::string(buffer.data()), std::string(255, 'x'));
  EXPECT_EQ(buffer[256], '#') << "wrote past the buffer";
}

// The cut counts bytes of the file's encoding, whatever characters they make up: a character of
// several bytes that crosses the 255th byte is cut through.
TEST(IniText, ReadLongValue_CutsMultiByteCharactersAtTheByte) {
  const std::string smile = "\xF0\x9F\x98\x80";
  std::string value;
  for (int i = 0; i < 100; ++i) value += smile;
  const std::string bytes = "[A]\nk=" + value + "\n";
  EXPECT_EQ(ReadKey(bytes, "A", "k"), value.substr(0, 255));
  EXPECT_EQ(ReadKey(bytes, "A", "k").size(), 255u);
}

TEST(IniText, ReadWithSizeZero_WritesNothing) {
  const std::string bytes = "[A]\nk=1\n";
  char buffer[4] = {'#', '#', '#', '#'};
  IniCopyValue(&bytes, "A", "k", kDefault, buffer, 0);
  IniCopyValue(&bytes, "A", "missing", kDefault, buffer, 0);
  IniCopyValue(nullptr, "A", "k", kDefault, buffer, 0);
  EXPECT_EQ(std::string(buffer, 4), "####");
}

TEST(IniText, ReadManyCopiesOfASection_SearchesOnlyTheFirstBlock) {
  std::string bytes = "[FTimer]\nF2=20\n";
  for (int i = 0; i < 10000; ++i) bytes += "[FTimer]\nF3=30\n";
  bytes += "[FTimer]\nF1=10\n";
  EXPECT_EQ(ReadKey(bytes, "FTimer", "F2"), "20");
  EXPECT_EQ(ReadKey(bytes, "FTimer", "F1"), kDefault);
  EXPECT_EQ(ReadKey(bytes, "FTimer", "F3"), kDefault);
}

TEST(IniText, ReadWithoutFileOrWithNullArguments_GivesTheDefaultOrEmptyText) {
  const std::string bytes = "[A]\nk=1\n";
  EXPECT_EQ(ReadKey(bytes, "A", "missing", 256, nullptr), "");
  EXPECT_EQ(ReadKey(bytes, nullptr, "k"), kDefault);
  EXPECT_EQ(ReadKey(bytes, "A", nullptr), kDefault);
  char buffer[8] = "#######";
  IniCopyValue(nullptr, "A", "k", kDefault, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, kDefault);
  IniCopyValue(nullptr, "A", "k", nullptr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST(IniText, FindValue_PointsIntoTheFileBytes) {
  const std::string bytes = "[A]\nk = \"v\" \n";
  const std::optional<std::string_view> value = IniFindValue(bytes, "A", "k");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "v");
  EXPECT_EQ(value->data(), bytes.data() + bytes.find('v'));
  EXPECT_FALSE(IniFindValue(bytes, "A", "j"));
}

struct WriteCase {
  const char* name;
  std::string before;  // empty: a new file
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(IniText, WriteRules_ChangeOnlyTheKeysLine) {
  const std::vector<WriteCase> cases = {
      {"replace keeping CRLF", "[FTimer]\r\nF1=10\r\nF2=20\r\n", "FTimer", "F1", "15",
       "[FTimer]\r\nF1=15\r\nF2=20\r\n"},
      {"replace keeping a lone CR", "[A]\rk=1\rj=2", "A", "k", "3", "[A]\rk=3\rj=2"},
      {"replace a last line without newline", "[A]\nk=1", "A", "k", "2", "[A]\nk=2"},
      {"replace keeps the file's spelling of the key", "[ftimer]\n  f1 = 10 \nf2=20\n", "FTimer",
       "F1", "15", "[ftimer]\nf1=15\nf2=20\n"},
      {"replace only the first of two keys", "[A]\nk=1\nk=1\n", "A", "k", "2", "[A]\nk=2\nk=1\n"},
      {"replace in the first of two sections", "[A]\nk=1\n[A]\nk=1\n", "A", "k", "2",
       "[A]\nk=2\n[A]\nk=1\n"},
      {"add to the first block, not a later copy", "[A]\nx=1\n[B]\n[A]\nk=1\n", "A", "k", "2",
       "[A]\nx=1\nk=2\n[B]\n[A]\nk=1\n"},
      {"replace with an empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
      {"the key of another section stays", "[B]\nk=1\n[A]\n", "A", "k", "2",
       "[B]\nk=1\n[A]\nk=2\n"},
      {"add after the last line, before blank lines", "[A]\nx=1\n\n \t\n[B]\ny=2\n", "A", "k", "v",
       "[A]\nx=1\nk=v\n\n \t\n[B]\ny=2\n"},
      {"add after a comment that ends the section", "[A]\nx=1\n;note\n\n[B]\n", "A", "k", "v",
       "[A]\nx=1\n;note\nk=v\n\n[B]\n"},
      {"add right after the header of an empty section", "[A]\n\n[B]\n", "A", "k", "v",
       "[A]\nk=v\n\n[B]\n"},
      {"add at the end of a file without newline", "[A]\nx=1", "A", "k", "v", "[A]\nx=1\nk=v\n"},
      {"add with the file's CRLF", "[A]\r\nx=1\r\n", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
      {"add with the file's first line end", "[A]\r\nx=1\ny=2\n", "A", "k", "v",
       "[A]\r\nx=1\ny=2\nk=v\r\n"},
      {"add before a blank LF line where the first line end is a lone CR", "[A]\rx=1\n\n[B]\r", "A",
       "k", "v", "[A]\rx=1\nk=v\n\n[B]\r"},
      {"add an empty value", "[A]\n", "A", "k", "", "[A]\nk=\n"},
      {"missing section at the end", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
      {"missing section after a last line without newline", "[A]\nx=1", "B", "k", "v",
       "[A]\nx=1\n[B]\nk=v\n"},
      {"missing section with CRLF", "[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"missing section after blank lines", "[A]\n\n\n", "B", "k", "v", "[A]\n\n\n[B]\nk=v\n"},
      {"empty file", "", "B", "k", "v", "[B]\nk=v\n"},
      {"file with only a byte-order mark", "\xEF\xBB\xBF", "B", "k", "v", "\xEF\xBB\xBF[B]\nk=v\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
      {"quotes and blanks in the value are written as given", "[A]\nk=1\n", "A", "k", " \"a\" ",
       "[A]\nk= \"a\" \n"},
      {"four-byte UTF-8 in names and value", "[\xF0\x9F\x98\x80]\nk=1\n", "\xF0\x9F\x98\x80",
       "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80",
       "[\xF0\x9F\x98\x80]\nk=1\n\xF0\x9F\x98\x80=\xF0\x9F\x98\x80\n"},
      {"other bytes stay: comments, spacing, invalid UTF-8, NULs",
       "; head \xFF\n[A]\n  spaced  =  yes  \n\xC3=\0z\nk=1\n\n[B]\r\n;\0\n"s, "A", "k", "2",
       "; head \xFF\n[A]\n  spaced  =  yes  \n\xC3=\0z\nk=2\n\n[B]\r\n;\0\n"s},
      // A write that changes nothing gives the same bytes, so the store can leave the file be.
      {"same line", "[A]\nk=1\n", "A", "k", "1", "[A]\nk=1\n"},
      {"key spelt in another case", "[a]\r\nK=1\r\n", "A", "k", "1", "[a]\r\nK=1\r\n"},
      {"same empty value", "[A]\nk=", "A", "k", "", "[A]\nk="},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniWithValue(c.before, c.section, c.key, c.value), c.after);
  }
}

struct RefusedCase {
  const char* name;
  const char* section;
  const char* key;
  const char* value;
};

TEST(IniText, WriteThatWouldAddLinesOrMisreadKeys_IsRefused) {
  const std::vector<RefusedCase> cases = {
      {"LF in the value", "A", "k", "1\n[B]\nk=2"},
      {"CR in the value", "A", "k", "1\r[B]"},
      {"CRLF in the value", "A", "k", "1\r\n"},
      {"line end in the key", "A", "k\nj", "1"},
      {"line end in the section", "A]\n[B", "k", "1"},
      {"']' in the section", "A]x", "k", "1"},
      {"'=' in the key", "A", "k=j", "1"},
      {"key starting with '['", "A", "[k", "1"},
      {"key starting with ';'", "A", ";k", "1"},
      {"key starting with ';' after blanks", "A", "  ;k", "1"},
      {"empty key", "A", "", "1"},
      {"blank key", "A", " \t", "1"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(IniCanWrite(c.section, c.key, c.value));
    EXPECT_EQ(IniWithValue("[A]\r\nk=0\r\n", c.section, c.key, c.value), std::nullopt);
    EXPECT_EQ(IniWithValue("", c.section, c.key, c.value), std::nullopt);
  }
}

TEST(IniText, WriteNamesWithBlanksAround_UsesTheNamesAsTheyRead) {
  const std::optional<std::string> first = IniWithValue("", " A\t", "\tk ", "1");
  ASSERT_TRUE(first);
  EXPECT_EQ(IniWithValue(*first, "A", "k", "2"), "[A]\nk=2\n");
}

TEST(IniText, WriteManyCopiesOfASection_AddsToTheFirstBlock) {
  std::string rest;
  for (int i = 0; i < 10000; ++i) rest += "[FTimer]\nF1=10\n";
  EXPECT_EQ(IniWithValue("[FTimer]\nF2=20\n" + rest, "FTimer", "F1", "15"),
            "[FTimer]\nF2=20\nF1=15\n" + rest);
}

}  // namespace
}  // namespace sorvane

namespace sorvane {
namespace {

// UTF-16 file bytes of an ASCII text, "\uFEFF" standing for a mark: the byte-order mark, then
// each character in two bytes.
std::string Utf16(const std::string& ascii, Utf16Order order) {
  const std::string mark = order == Utf16Order::Big ? "\xFE\xFF" : "\xFF\xFE";
  std::string bytes = mark;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (ascii.compare(i, 3, "\uFEFF") == 0) {
      bytes += mark;
      i += 2;
      continue;
    }
    bytes += order == Utf16Order::Big ? "\0"s + ascii[i] : std::string(1, ascii[i]) + '\0';
  }
  return bytes;
}

// The UTF-16 bytes of `text` in `order`, with no mark.
std::string Units(std::u16string_view text, Utf16Order order) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += order == Utf16Order::Big ? high : low;
    bytes += order == Utf16Order::Big ? low : high;
  }
  return bytes;
}

// A first line of 32 times 上限: each 上 (U+4E0A) holds a byte 0x0A.
const std::u16string kUpperLimits = [] {
  std::u16string line;
  for (int i = 0; i < 32; ++i) line += u"上限";
  return line;
}();

TEST(IniText, NewLines_TakeTheFilesLineEndOrTheOneGivenForAFileWithoutAny) {
  const WriteCase cases[] = {
      {"empty file", "", "B", "k", "v", "[B]\r\nk=v\r\n"},
      {"a byte-order mark alone", "\xEF\xBB\xBF", "B", "k", "v", "\xEF\xBB\xBF[B]\r\nk=v\r\n"},
      {"one line without a line end", "[A]", "A", "k", "v", "[A]\r\nk=v\r\n"},
      {"a file with LF keeps it", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
      {"a file with a lone CR keeps it", "[A]\r", "A", "k", "v", "[A]\rk=v\r"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniWithValue(c.before, c.section, c.key, c.value, "\r\n"), c.after);
  }
}

// The byte-order mark of either order; without one, the NUL beside the first ASCII character (as
// `cmd /u` writes a file), or the places of the NULs further on.
TEST(IniText, Utf16Order_IsTheMarkOrWhereTheNulsStand) {
  const struct {
    const char* name;
    std::string bytes;
    Utf16Order order;
    bool looksUtf16;
  } cases[] = {
      {"little-endian mark", "\xFF\xFE[\0"s, Utf16Order::Little, false},
      {"a mark alone", "\xFF\xFE", Utf16Order::Little, false},
      {"big-endian mark", "\xFE\xFF\0["s, Utf16Order::Big, false},
      {"UTF-8 mark", "\xEF\xBB\xBF[A]", Utf16Order::None, false},
      {"no mark, little-endian", "[\0A\0]\0"s, Utf16Order::Little, false},
      {"no mark, big-endian", "\0[\0A\0]"s, Utf16Order::Big, false},
      {"no mark, a comment first", "\0;\0x"s, Utf16Order::Big, false},
      {"no mark, after blank lines and blanks", "\r\0\n\0 \0\t\0[\0"s, Utf16Order::Little, false},
      {"no mark, blanks only", "\r\0\n\0 \0"s, Utf16Order::Little, false},
      {"no mark, a first line of kana", "\xBF\x30\xA4\x30\r\0\n\0"s, Utf16Order::Little, false},
      {"no mark, big-endian kana", "\x30\xBF\x30\xA4\0\r\0\n"s, Utf16Order::Big, false},
      // A byte 0x0D or 0x0A inside a character of the first line is no line end: U+300D is
      // 0d 30 little-endian, U+4E0A is 0a 4e.
      {"no mark, a first line ending in U+300D", Units(u"「設定」\r\n[A]\r\n", Utf16Order::Little),
       Utf16Order::Little, false},
      {"no mark, big-endian, U+300D", Units(u"「設定」\r\n[A]\r\n", Utf16Order::Big),
       Utf16Order::Big, false},
      {"no mark, a first line of U+4E0A", Units(kUpperLimits + u"\r\n[A]\r\n", Utf16Order::Little),
       Utf16Order::Little, false},
      {"no mark, big-endian, U+4E0A", Units(kUpperLimits + u"\n", Utf16Order::Big), Utf16Order::Big,
       false},
      {"narrow text", "[FTimer]\r\nF1=10\r\n", Utf16Order::None, false},
      {"narrow text with a NUL in a value", "[A]\nk=ab\0cd\n"s, Utf16Order::None, false},
      {"narrow text with NULs at odd places", "; x\n[A]\n\xC3=\0z\nk=1\n;\0\n"s, Utf16Order::None,
       false},
      {"a first line end that is no unit", "\xBF\x30\r\n\0\0\0\0"s, Utf16Order::None, true},
      {"NULs and nothing else", "\0\0\0\0"s, Utf16Order::None, true},
      {"one byte", "\xFF", Utf16Order::None, false},
      {"empty", "", Utf16Order::None, false},
      {"no mark at all", "\xFE\xFE", Utf16Order::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniUtf16Order(c.bytes), c.order);
    EXPECT_EQ(IniLooksUtf16(c.bytes), c.looksUtf16);
  }
}

// A second mark right after the first, as a program that puts a mark in front of any text it
// writes leaves it, is skipped as the first is; later in the file it is text like any other.
TEST(IniText, DoubledByteOrderMark_IsSkippedAtTheStart) {
  const std::string doubled = "\xEF\xBB\xBF\xEF\xBB\xBF";
  EXPECT_EQ(ReadKey(doubled + "[A]\nk=1\n", "A", "k"), "1");
  EXPECT_EQ(ReadKey(doubled + "k=1\n", "A", "k"), kDefault);
  EXPECT_EQ(ReadKey("[A]\n" + doubled + "k=1\n", "A", "k"), kDefault);
  EXPECT_EQ(IniWithValue(doubled + "[A]\nk=1\n", "A", "k", "2"), doubled + "[A]\nk=2\n");
  EXPECT_EQ(IniWithValue(doubled, "B", "k", "v"), doubled + "[B]\nk=v\n");
  for (const Utf16Order order : {Utf16Order::Little, Utf16Order::Big}) {
    SCOPED_TRACE(order == Utf16Order::Big ? "big-endian" : "little-endian");
    const std::string bytes = Utf16("\uFEFF[FTimer]\r\nF1=45\r\n", order);
    EXPECT_EQ(IniFindValue(IniUnitText(bytes, order), "FTimer", "F1"), "45");
  }
}

// Every unit, whatever it is, comes back as it was, in either byte order: lone surrogates, the
// mark itself, units whose bytes look like ASCII signs ('=' is 0x3D, '[' 0x5B).
TEST(IniText, UnitText_GivesEveryUnitBackAsItWas) {
  std::string little = "\xFF\xFE", big = "\xFE\xFF";
  for (std::uint32_t unit = 0; unit <= 0xFFFF; unit += 0x3D) {
    little += static_cast<char>(unit & 0xFF);
    little += static_cast<char>(unit >> 8);
    big += static_cast<char>(unit >> 8);
    big += static_cast<char>(unit & 0xFF);
  }
  for (const std::string& bytes : {little, big}) {
    const Utf16Order order = IniUtf16Order(bytes);
    EXPECT_EQ(IniUtf16Bytes(IniUnitText(bytes, order), order), bytes);
  }
  // An odd last byte belongs to no unit.
  EXPECT_EQ(IniUtf16Bytes(IniUnitText("\xFF\xFEk\0="s, Utf16Order::Little), Utf16Order::Little),
            "\xFF\xFEk\0"s);
}

// Only ASCII units read as ASCII: U+3D5B and U+5B3D, whose bytes are '=' and '[', are no
// header and no sign, and the mark is skipped as the rules skip a byte-order mark.
TEST(IniText, UnitText_ReadsOnlyAsciiUnitsAsSigns) {
  const std::string bytes = "\xFF\xFE[\0A\0]\0\n\0k\0=\0\x5B\x3D\n\0\x3D\x5B=\0x\0"s;
  const std::string text = IniUnitText(bytes, Utf16Order::Little);
  const std::optional<std::string_view> value = IniFindValue(text, "A", "k");
  ASSERT_TRUE(value);
  EXPECT_EQ(IniWideOf(*value), L"\u3D5B");
  const std::optional<std::string_view> other = IniFindValue(text, "A", IniUnitTextOf(L"\u5B3D"));
  ASSERT_TRUE(other);
  EXPECT_EQ(IniWideOf(*other), L"x");
}

TEST(IniText, UnitTextOfWideText_TakesCharactersBeyondSixteenBitsAsSurrogatePairs) {
  const std::wstring wide = L"F1 \u00E9\u30BF\U0001F600";
  const std::string text = IniUnitTextOf(wide);
  EXPECT_EQ(IniWideOf(text), wide);
  EXPECT_EQ(IniUtf16Bytes(text, Utf16Order::Little),
            "F\0"
            "1\0 \0\xE9\0\xBF\x30\x3D\xD8\x00\xDE"s);
  EXPECT_EQ(IniUtf16Bytes(text, Utf16Order::Big),
            "\0F\0"
            "1\0 \0\xE9\x30\xBF\xD8\x3D\xDE\x00"s);
}

// A Notepad "Unicode" file edited through its unit text: the new section in UTF-16, every other
// byte as it was, in either byte order.
TEST(IniText, Utf16FileEditedThroughItsUnitText_KeepsEveryOtherByte) {
  for (const Utf16Order order : {Utf16Order::Little, Utf16Order::Big}) {
    SCOPED_TRACE(order == Utf16Order::Big ? "big-endian" : "little-endian");
    const std::string before = Utf16("[FTimer]\r\nF1=45\r\n", order);
    const std::optional<std::string> after =
        IniWithValue(IniUnitText(before, order), "Window", "Top", "0", "\n");
    ASSERT_TRUE(after);
    EXPECT_EQ(IniUtf16Bytes(*after, order),
              Utf16("[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\n", order));
    EXPECT_EQ(IniFindValue(IniUnitText(before, order), "FTimer", "F1"), "45");
  }
}

}  // namespace
}  // namespace sorvane
