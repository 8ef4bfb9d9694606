// A settings folder that cannot be reached, on real folders: one warning for the whole run, the
// defaults read and nothing written. A file that is only missing says nothing (IniRead_test).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "platform/posix/SettingsFile_posix.h"
#include "platform/posix/Utf8_posix.h"
#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

constexpr char kUnreachable[] = "The settings file's folder cannot be reached.";
constexpr char kDefault[] = "DEF";

struct UnreachableCase {
  const char* name;
  // Makes what stands where the folder should be; gives the settings file's path in it.
  std::function<std::string(const test::TempFolder&)> make;
};

const UnreachableCase kUnreachableCases[] = {
    {"not there", [](const test::TempFolder& t) { return t / "gone/Sorvane.ini"; }},
    {"a file in its place",
     [](const test::TempFolder& t) {
       test::TempFolder::Write(t / "plain", "[A]\nk=1\n");
       return t / "plain/Sorvane.ini";
     }},
    {"a link to nothing in its place",
     [](const test::TempFolder& t) {
       EXPECT_EQ(symlink("nowhere", (t / "link").c_str()), 0);
       return t / "link/Sorvane.ini";
     }},
    {"below a folder that is not there",
     [](const test::TempFolder& t) { return t / "gone/deeper/Sorvane.ini"; }},
};

// Reads one key; the text of the error a read throws, or the value.
std::string ReadOrError(PosixProfileStore& store, const std::string& file) {
  char buffer[16] = "###############";
  try {
    store.GetString("A", "k", kDefault, buffer, sizeof buffer, file.c_str());
  } catch (const std::runtime_error& error) {
    return std::string("error: ") + error.what();
  }
  return buffer;
}

TEST(SettingsFolder, ThatCannotBeReached_IsReportedByTheFirstReadAlone) {
  for (const UnreachableCase& c : kUnreachableCases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string file = c.make(folder);
    const std::set<std::string> before = folder.Names();
    PosixProfileStore store;
    EXPECT_EQ(ReadOrError(store, file), std::string("error: ") + kUnreachable);
    EXPECT_EQ(ReadOrError(store, file), kDefault);
    store.WriteString("A", "k", "2", file.c_str());
    EXPECT_EQ(ReadOrError(store, file), kDefault);
    EXPECT_EQ(folder.Names(), before) << "something was made in place of the folder";
  }
}

// The folder taken away while the program runs: the shut-down's writes give one warning box
// between them, and nothing is made, the folder least of all.
TEST(SettingsFolder, TakenAwayWhileRunning_OneWarningAndNothingSaved) {
  test::TempFolder temp;
  const std::string folder = temp / "app";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  test::TempFolder::Write(folder + "/Sorvane.ini", "[FTimer]\nF1=7\n");

  fakes::Journal journal;
  fakes::FakeApp app;
  app.path = DecodePath(folder);
  app.separator = L'/';
  fakes::FakeMessageBox messageBox(journal);
  PosixProfileStore store;
  Mod_IniFile::Attach({&store, &messageBox, &app});
  Mod_IniFile::InitIniPath();
  std::wstring timers = L"FTimer", f1 = L"F1", none, file;
  EXPECT_EQ(Mod_IniFile::ReadIni(timers, f1, none, file), L"7");

  std::filesystem::remove_all(folder);
  for (const wchar_t* key : {L"Top", L"Left", L"Front"}) {
    std::wstring section = L"Window", name = key, value = L"1500", same;
    Mod_IniFile::WriteIni(section, name, value, same);
  }
  std::wstring again;
  EXPECT_EQ(Mod_IniFile::ReadIni(timers, f1, none, again), L"");
  Mod_IniFile::Attach({});

  EXPECT_EQ(messageBox.shown, std::vector<std::wstring>{DecodeUtf8(kUnreachable)});
  EXPECT_EQ(temp.Names(), std::set<std::string>{}) << "the folder was made again";
}

// Storage that has gone (a drive pulled out, a network mount gone stale) makes the open fail with
// one of these errors: a file that is not there behind it means the folder cannot be reached, and
// is said once; a file that is there but cannot be opened (a device node whose device is gone)
// is only unreadable.
TEST(SettingsFolder, StorageGone_IsSaidByEachOfItsErrors) {
  static int injected = 0;
  for (const int error : {EIO, ENODEV, ENXIO, ESTALE, ENOTCONN}) {
    SCOPED_TRACE(error);
    test::TempFolder folder;
    const std::string there = folder / "Sorvane.ini";
    test::TempFolder::Write(there, "[A]\nk=1\n");
    injected = error;
    posix::settingsOpenError = [] { return injected; };
    posix::SettingsFiles files;
    try {
      (void)files.Read(DecodePath(folder / "gone.ini"));
      ADD_FAILURE() << "no warning";
    } catch (const std::runtime_error& warning) {
      EXPECT_STREQ(warning.what(), kUnreachable);
    }
    EXPECT_EQ(files.Read(DecodePath(folder / "gone.ini")).state, FileState::Missing);
    posix::SettingsFiles other;
    EXPECT_EQ(other.Read(DecodePath(there)).state, FileState::Unreadable);
    posix::settingsOpenError = nullptr;
  }
}

}  // namespace
}  // namespace sorvane
