// Reading the settings file through the Linux profile store: which bytes a key reads as.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

using namespace std::string_literals;

constexpr char kDefault[] = "DEF";

std::string ReadKey(const std::string& file, const char* section, const char* key,
                    std::uint32_t size = 256, const char* def = kDefault) {
  PosixProfileStore store;
  std::vector<char> buffer(size + 1, '#');
  store.GetString(section, key, def, buffer.data(), size, file.c_str());
  return std::string(buffer.data());
}

struct ReadCase {
  const char* name;
  std::string contents;
  const char* section;
  const char* key;
  std::string expected;
};

TEST(IniStore, ReadRules_FindTheValueAsTheProfileCallsDo) {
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
      {"NUL in another line", "[A]\nj=\0\nk=2\n"s, "A", "k", "2"},
      {"NUL in a section name", "[A\0]\nk=1\n[A]\nk=2\n"s, "A", "k", "2"},
  };
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder::Write(file, c.contents);
    EXPECT_EQ(ReadKey(file, c.section, c.key), c.expected);
  }
}

TEST(IniStore, ReadNulInValue_CopiesEveryByteAndEndsWithNul) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, "[A]\nk=ab\0cd\n"s);
  PosixProfileStore store;
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  store.GetString("A", "k", kDefault, buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(std::string(buffer, 7), "ab\0cd\0#"s);
}

struct CutCase {
  std::uint32_t size;
  std::string expected;
};

TEST(IniStore, ReadIntoSmallBuffer_CutsValueAndDefaultToSizeLessOne) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, "[A]\nk=12345\n");
  for (const CutCase& c :
       std::vector<CutCase>{{1, ""}, {3, "12"}, {5, "1234"}, {6, "12345"}, {100, "12345"}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(ReadKey(file, "A", "k", c.size), c.expected);
    EXPECT_EQ(ReadKey(file, "A", "missing", c.size, "abcdef"),
              std::string("abcdef").substr(0, c.size - 1));
  }
}

TEST(IniStore, ReadLongValue_CutsTo255BytesInA256ByteBuffer) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, "[A]\nk=" + std::string(10000, 'x') + "\n");
  PosixProfileStore store;
  std::vector<char> buffer(300, '#');
  store.GetString("A", "k", kDefault, buffer.data(), 256, file.c_str());
  EXPECT_EQ(std::string(buffer.data()), std::string(255, 'x'));
  EXPECT_EQ(buffer[256], '#') << "wrote past the buffer";
}

TEST(IniStore, ReadWithSizeZero_WritesNothing) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, "[A]\nk=1\n");
  PosixProfileStore store;
  char buffer[4] = {'#', '#', '#', '#'};
  store.GetString("A", "k", kDefault, buffer, 0, file.c_str());
  store.GetString("A", "missing", kDefault, buffer, 0, file.c_str());
  EXPECT_EQ(std::string(buffer, 4), "####");
}

TEST(IniStore, ReadManyCopiesOfASection_SearchesOnlyTheFirstBlock) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  std::string contents = "[FTimer]\nF2=20\n";
  for (int i = 0; i < 10000; ++i) contents += "[FTimer]\nF3=30\n";
  contents += "[FTimer]\nF1=10\n";
  test::TempFolder::Write(file, contents);
  EXPECT_EQ(ReadKey(file, "FTimer", "F2"), "20");
  EXPECT_EQ(ReadKey(file, "FTimer", "F1"), kDefault);
  EXPECT_EQ(ReadKey(file, "FTimer", "F3"), kDefault);
}

TEST(IniStore, ReadWhatCannotBeRead_GivesTheDefault) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  ASSERT_EQ(symlink("nowhere.ini", (folder / "dangling.ini").c_str()), 0);
  ASSERT_EQ(mkdir((folder / "folder.ini").c_str(), 0755), 0);
  test::TempFolder::Write(folder / "plain", "[A]\nk=1\n");
  ASSERT_EQ(mkfifo((folder / "fifo.ini").c_str(), 0644), 0);

  EXPECT_EQ(ReadKey(folder / "missing.ini", "A", "k"), kDefault);
  EXPECT_EQ(ReadKey(folder / "no-folder/Sorvane.ini", "A", "k"), kDefault);
  EXPECT_EQ(ReadKey(folder / "plain/Sorvane.ini", "A", "k"), kDefault);
  EXPECT_EQ(ReadKey(folder / "dangling.ini", "A", "k"), kDefault);
  EXPECT_EQ(ReadKey(folder / "folder.ini", "A", "k"), kDefault);
  EXPECT_EQ(ReadKey(folder / "fifo.ini", "A", "k"), kDefault) << "a FIFO must not block";
}

TEST(IniStore, ReadFileWithoutReadPermission_GivesTheDefault) {
  // Root reads a file whatever its permission bits, so the case only exists for other users.
  if (geteuid() == 0) GTEST_SKIP() << "root bypasses file permissions";
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, "[A]\nk=1\n");
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  EXPECT_EQ(ReadKey(file, "A", "k"), kDefault);
}

TEST(IniStore, ReadWithNullArguments_GivesTheDefaultOrEmptyText) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, "[A]\nk=1\n");
  EXPECT_EQ(ReadKey(file, "A", "missing", 256, nullptr), "");
  EXPECT_EQ(ReadKey(file, nullptr, "k"), kDefault);
  EXPECT_EQ(ReadKey(file, "A", nullptr), kDefault);
  PosixProfileStore store;
  char buffer[8] = "#######";
  store.GetString("A", "k", kDefault, buffer, sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, kDefault);
}

}  // namespace
}  // namespace sorvane
