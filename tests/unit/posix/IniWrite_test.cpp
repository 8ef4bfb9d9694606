// Writing the settings file through the Linux profile store: the bytes a write leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

using namespace std::string_literals;

constexpr char kFileName[] = "Sorvane.ini";

struct WriteCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(IniStore, WriteRules_ChangeOnlyTheKeysLine) {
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
      {"missing file is created", std::nullopt, "B", "k", "v", "[B]\nk=v\n"},
      {"empty file", "", "B", "k", "v", "[B]\nk=v\n"},
      {"file with only a byte-order mark", "\xEF\xBB\xBF", "B", "k", "v", "\xEF\xBB\xBF[B]\nk=v\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
      {"quotes and blanks in the value are written as given", "[A]\nk=1\n", "A", "k", " \"a\" ",
       "[A]\nk= \"a\" \n"},
      {"other bytes stay: comments, spacing, invalid UTF-8, NULs",
       "; head \xFF\n[A]\n  spaced  =  yes  \n\xC3=\0z\nk=1\n\n[B]\r\n;\0\n"s, "A", "k", "2",
       "; head \xFF\n[A]\n  spaced  =  yes  \n\xC3=\0z\nk=2\n\n[B]\r\n;\0\n"s},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string file = folder / kFileName;
    if (c.before) test::TempFolder::Write(file, *c.before);
    PosixProfileStore().WriteString(c.section, c.key, c.value, file.c_str());
    EXPECT_EQ(test::TempFolder::Read(file), c.after);
    EXPECT_EQ(folder.Names(), std::set<std::string>{kFileName}) << "a temporary file was left";
  }
}

TEST(IniStore, WriteThatChangesNothing_LeavesTheFileUntouched) {
  const std::vector<WriteCase> cases = {
      {"same line", "[A]\nk=1\n", "A", "k", "1", ""},
      {"key spelt in another case", "[a]\r\nK=1\r\n", "A", "k", "1", ""},
      {"empty value", "[A]\nk=", "A", "k", "", ""},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string file = folder / kFileName;
    test::TempFolder::Write(file, *c.before);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const struct stat before = test::StatOf(file);
    PosixProfileStore().WriteString(c.section, c.key, c.value, file.c_str());
    const struct stat after = test::StatOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(test::TempFolder::Read(file), *c.before);
  }
}

struct RefusedCase {
  const char* name;
  const char* section;
  const char* key;
  const char* value;
};

TEST(IniStore, WriteThatWouldAddLinesOrMisreadKeys_IsRefused) {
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
      {"null section", nullptr, "k", "1"},
      {"null key", "A", nullptr, "1"},
      {"null value", "A", "k", nullptr},
  };
  const std::string original = "[A]\r\nk=0\r\n; note\r\n";
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string file = folder / kFileName;
    const std::string missing = folder / "missing.ini";
    test::TempFolder::Write(file, original);
    const struct stat before = test::StatOf(file);
    PosixProfileStore store;
    store.WriteString(c.section, c.key, c.value, file.c_str());
    store.WriteString(c.section, c.key, c.value, missing.c_str());
    EXPECT_EQ(test::TempFolder::Read(file), original);
    EXPECT_EQ(test::StatOf(file).st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(folder.Names(), std::set<std::string>{kFileName});
  }
}

TEST(IniStore, WriteNamesWithBlanksAround_UsesTheNamesAsTheyRead) {
  test::TempFolder folder;
  const std::string file = folder / kFileName;
  PosixProfileStore store;
  store.WriteString(" A\t", "\tk ", "1", file.c_str());
  store.WriteString("A", "k", "2", file.c_str());
  EXPECT_EQ(test::TempFolder::Read(file), "[A]\nk=2\n");
}

TEST(IniStore, WriteManyCopiesOfASection_AddsToTheFirstBlock) {
  test::TempFolder folder;
  const std::string file = folder / kFileName;
  std::string rest;
  for (int i = 0; i < 10000; ++i) rest += "[FTimer]\nF1=10\n";
  test::TempFolder::Write(file, "[FTimer]\nF2=20\n" + rest);
  PosixProfileStore().WriteString("FTimer", "F1", "15", file.c_str());
  EXPECT_EQ(test::TempFolder::Read(file), "[FTimer]\nF2=20\nF1=15\n" + rest);
}

// The sample settings file as a user keeps it: CRLF, comments, a blank line between sections.
constexpr char kSampleBefore[] =
    "; Sorvane settings\r\n"
    "[FTimer]\r\n"
    "F1=10\r\nF2=20\r\nF3=30\r\nF4=45\r\nF5=60\r\nF6=90\r\n"
    "; longer rows\r\n"
    "F7=120\r\nF8=180\r\nF9=240\r\nF10=300\r\nF11=600\r\nF12=900\r\n"
    "\r\n"
    "[Window]\r\n"
    "; where the window was left\r\n"
    "Top=900\r\n"
    "Left=750\r\n"
    "Front=True\r\n";

TEST(IniStore, WriteWindowKeysOfTheSampleFile_KeepsEveryOtherByte) {
  test::TempFolder folder;
  const std::string file = folder / kFileName;
  test::TempFolder::Write(file, kSampleBefore);
  PosixProfileStore store;
  for (const char* top : {"1200", "0", "-15", "345"}) {
    store.WriteString("Window", "Top", top, file.c_str());
    store.WriteString("Window", "Left", "1815", file.c_str());
    store.WriteString("Window", "Front", "False", file.c_str());
  }
  std::string expected = kSampleBefore;
  expected.replace(expected.find("Top=900"), 7, "Top=345");
  expected.replace(expected.find("Left=750"), 8, "Left=1815");
  expected.replace(expected.find("Front=True"), 10, "Front=False");
  EXPECT_EQ(test::TempFolder::Read(file), expected);

  char buffer[256];
  store.GetString("FTimer", "F12", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "900");
  store.GetString("Window", "Top", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "345");
}

}  // namespace
}  // namespace sorvane
