// Writing the settings file through the Linux profile store: the file a write leaves behind, and
// the files it leaves alone. The text rules are tested on strings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

constexpr char kFileName[] = "Sorvane.ini";

TEST(IniStore, WriteToAMissingFile_CreatesItAndLeavesNoTemporaryFile) {
  test::TempFolder folder;
  const std::string file = folder / kFileName;
  PosixProfileStore().WriteString("B", "k", "v", file.c_str());
  EXPECT_EQ(test::TempFolder::Read(file), "[B]\nk=v\n");
  EXPECT_EQ(folder.Names(), std::set<std::string>{kFileName}) << "a temporary file was left";
}

// The file is read and written whole, as bytes: a NUL or a byte that is no UTF-8 survives.
TEST(IniStore, WriteKeepsEveryOtherByteOfTheFile_NulsIncluded) {
  using namespace std::string_literals;
  test::TempFolder folder;
  const std::string file = folder / kFileName;
  const std::string before = "; head \xFF\n[A]\n\xC3=\0z\nk=1\n\n[B]\r\n;\0\n"s;
  test::TempFolder::Write(file, before);
  PosixProfileStore().WriteString("A", "k", "2", file.c_str());
  EXPECT_EQ(test::TempFolder::Read(file), "; head \xFF\n[A]\n\xC3=\0z\nk=2\n\n[B]\r\n;\0\n"s);
}

struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
};

TEST(IniStore, WriteThatChangesNothing_LeavesTheFileUntouched) {
  const std::vector<WriteCase> cases = {
      {"same line", "[A]\nk=1\n", "A", "k", "1"},
      {"key spelt in another case", "[a]\r\nK=1\r\n", "A", "k", "1"},
      {"empty value", "[A]\nk=", "A", "k", ""},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string file = folder / kFileName;
    test::TempFolder::Write(file, c.before);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const struct stat before = test::StatOf(file);
    PosixProfileStore().WriteString(c.section, c.key, c.value, file.c_str());
    const struct stat after = test::StatOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(test::TempFolder::Read(file), c.before);
  }
}

struct RefusedCase {
  const char* name;
  const char* section;
  const char* key;
  const char* value;
};

TEST(IniStore, WriteThatWouldAddLinesOrMisreadKeys_IsRefused) {
  // Which names and values are refused is a text rule, tested on strings; here, that a refusal
  // leaves the file and its folder as they were.
  const std::vector<RefusedCase> cases = {
      {"LF in the value", "A", "k", "1\n[B]\nk=2"},
      {"'=' in the key", "A", "k=j", "1"},
      {"empty key", "A", "", "1"},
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
  EXPECT_EQ(folder.Names(), std::set<std::string>{kFileName}) << "a temporary file was left";

  char buffer[256];
  store.GetString("FTimer", "F12", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "900");
  store.GetString("Window", "Top", "", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "345");
}

}  // namespace
}  // namespace sorvane
