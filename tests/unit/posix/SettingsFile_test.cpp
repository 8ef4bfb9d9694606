// How the Linux profile store replaces the settings file: links, permission bits and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <set>
#include <stdexcept>
#include <string>

#include "tests/unit/posix/OrdinaryUser.h"
#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

constexpr char kSample[] = "[Window]\r\nTop=900\r\n; kept\r\nLeft=750\r\n";
constexpr char kSampleAfter[] = "[Window]\r\nTop=1\r\n; kept\r\nLeft=750\r\n";

std::string LinkText(const std::string& link) {
  char target[4096];
  ssize_t n = readlink(link.c_str(), target, sizeof target);
  return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

TEST(IniStore, WriteThroughSymbolicLinks_ReplacesTheLastTargetAndKeepsTheLinks) {
  test::TempFolder folder;
  ASSERT_EQ(mkdir((folder / "home").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder / "dotfiles").c_str(), 0755), 0);
  const std::string target = folder / "dotfiles/Sorvane.ini";
  const std::string middle = folder / "dotfiles/current.ini";
  const std::string link = folder / "home/Sorvane.ini";
  test::TempFolder::Write(target, kSample);
  ASSERT_EQ(symlink("Sorvane.ini", middle.c_str()), 0);
  ASSERT_EQ(symlink("../dotfiles/current.ini", link.c_str()), 0);

  PosixProfileStore().WriteString("Window", "Top", "1", link.c_str());

  EXPECT_TRUE(S_ISLNK(test::StatOf(link).st_mode));
  EXPECT_TRUE(S_ISLNK(test::StatOf(middle).st_mode));
  EXPECT_EQ(LinkText(link), "../dotfiles/current.ini");
  EXPECT_EQ(LinkText(middle), "Sorvane.ini");
  EXPECT_EQ(test::TempFolder::Read(target), kSampleAfter);
  EXPECT_EQ(test::TempFolder::Names(folder / "home"), std::set<std::string>{"Sorvane.ini"});
  EXPECT_EQ(test::TempFolder::Names(folder / "dotfiles"),
            (std::set<std::string>{"Sorvane.ini", "current.ini"}));
}

TEST(IniStore, WriteThroughDanglingLink_CreatesItsTarget) {
  test::TempFolder folder;
  const std::string link = folder / "Sorvane.ini";
  ASSERT_EQ(symlink("real.ini", link.c_str()), 0);
  PosixProfileStore().WriteString("Window", "Top", "1", link.c_str());
  EXPECT_TRUE(S_ISLNK(test::StatOf(link).st_mode));
  EXPECT_EQ(test::TempFolder::Read(folder / "real.ini"), "[Window]\nTop=1\n");
}

TEST(IniStore, WriteThroughLinkLoop_LeavesEverythingAlone) {
  test::TempFolder folder;
  ASSERT_EQ(symlink("b.ini", (folder / "a.ini").c_str()), 0);
  ASSERT_EQ(symlink("a.ini", (folder / "b.ini").c_str()), 0);
  EXPECT_THROW(PosixProfileStore().WriteString("Window", "Top", "1", (folder / "a.ini").c_str()),
               SettingsWarning);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.ini", "b.ini"}));
  EXPECT_EQ(LinkText(folder / "a.ini"), "b.ini");
}

TEST(IniStore, Write_ClearsCopiesThatAKilledWriteLeftBehind) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, kSample);
  const std::string ours = ".Sorvane.ini.sorvane-tmp-";
  const std::string digits = "0123456789abcdef0123456789abcdef";
  const struct {
    std::string name;
    long long ageSeconds;  // negative: dated in the future
    bool cleared;
  } leftovers[] = {
      {ours + digits, 3600, true},                        // left by a write killed an hour ago
      {ours + "1" + digits.substr(1), 11 * 60, true},     // just past the ten minutes
      {ours + "2" + digits.substr(1), 9 * 60, false},     // not yet
      {ours + "3" + digits.substr(1), 0, false},          // another copy's write, in progress
      {ours + "4" + digits.substr(1), -3600, false},      // dated in the future
      {".Other.ini.sorvane-tmp-" + digits, 3600, false},  // another file's
      // The user's own files, and the old shape of the program's copies: never taken.
      {".Sorvane.ini.1", 3600, false},
      {".Sorvane.ini.2024", 3600, false},
      {".Sorvane.ini.bad", 3600, false},
      {".Sorvane.ini.cafe", 3600, false},
      {".Sorvane.ini.1f2e3d", 3600, false},
      {".Sorvane.ini.bak", 3600, false},
      {".Sorvane.ini.old", 3600, false},
      {"Sorvane.ini~", 3600, false},
      {ours + digits + "0", 3600, false},            // one digit too many
      {ours + digits.substr(1), 3600, false},        // one too few
      {ours + "A" + digits.substr(1), 3600, false},  // no digit of ours
  };
  std::set<std::string> kept = {"Sorvane.ini"};
  for (const auto& left : leftovers) {
    test::TempFolder::Write(folder / left.name, "x");
    const time_t then = time(nullptr) - static_cast<time_t>(left.ageSeconds);
    const timeval times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(utimes((folder / left.name).c_str(), times), 0) << left.name;
    if (!left.cleared) kept.insert(left.name);
  }
  PosixProfileStore().WriteString("Window", "Top", "1", file.c_str());

  EXPECT_EQ(test::TempFolder::Read(file), kSampleAfter);
  EXPECT_EQ(folder.Names(), kept);
}

TEST(IniStore, WriteExistingFile_KeepsItsPermissionBits) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  for (mode_t mode : {0600u, 0640u, 0664u, 0444u}) {
    SCOPED_TRACE(mode);
    test::TempFolder::Write(file, kSample);
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    PosixProfileStore().WriteString("Window", "Top", "1", file.c_str());
    EXPECT_EQ(test::TempFolder::Read(file), kSampleAfter);
    EXPECT_EQ(test::StatOf(file).st_mode & 07777, mode);
    ASSERT_EQ(unlink(file.c_str()), 0);
  }
}

TEST(IniStore, WriteNewFile_CreatesItWithTheUmaskApplied) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  const mode_t saved = umask(027);
  PosixProfileStore().WriteString("Window", "Top", "1", file.c_str());
  umask(saved);
  EXPECT_EQ(test::StatOf(file).st_mode & 07777, 0640u);
}

TEST(IniStore, WriteWherePathCannotHoldAFile_ChangesNothing) {
  test::TempFolder folder;
  ASSERT_EQ(mkdir((folder / "Sorvane.ini").c_str(), 0755), 0);
  test::TempFolder::Write(folder / "Sorvane.ini/inside", "x");
  test::TempFolder::Write(folder / "plain", "[Window]\n");
  PosixProfileStore store;
  // A folder where the file should be is there but cannot be read: the store says so once.
  EXPECT_THROW(store.WriteString("Window", "Top", "1", (folder / "Sorvane.ini").c_str()),
               SettingsWarning);
  // A folder that is not there, or a file in its place, is reported by the store's first read.
  EXPECT_THROW(store.WriteString("Window", "Top", "1", (folder / "no-folder/Sorvane.ini").c_str()),
               std::runtime_error);
  // The folder's error said once a run, the next file in a folder that is no folder is a write
  // that fails, said as such.
  EXPECT_THROW(store.WriteString("Window", "Top", "1", (folder / "plain/Sorvane.ini").c_str()),
               SettingsWarning);
  EXPECT_THROW(store.WriteString("Window", "Top", "1", (folder / "Sorvane.ini/").c_str()),
               SettingsWarning);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"Sorvane.ini", "plain"}));
  EXPECT_EQ(test::TempFolder::Names(folder / "Sorvane.ini"), std::set<std::string>{"inside"});
  EXPECT_EQ(test::TempFolder::Read(folder / "plain"), "[Window]\n");
}

// Root writes into any folder and reads any file, so the cases are run as an ordinary user.
TEST(IniStore, WriteWithoutPermission_LeavesTheFileAsItWas) {
  test::AsOrdinaryUser([] {
    test::TempFolder folder;
    const std::string file = folder / "Sorvane.ini";
    test::TempFolder::Write(file, kSample);

    ASSERT_EQ(chmod(file.c_str(), 0200), 0);
    EXPECT_THROW(PosixProfileStore().WriteString("Window", "Top", "1", file.c_str()),
                 SettingsWarning);
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(test::TempFolder::Read(file), kSample)
        << "a file that could not be read was replaced";

    // A file the user may not write, and a folder they may not write: left alone, and said.
    ASSERT_EQ(chmod(file.c_str(), 0400), 0);
    EXPECT_THROW(PosixProfileStore().WriteString("Window", "Top", "1", file.c_str()),
                 SettingsWarning);
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0500), 0);
    EXPECT_THROW(PosixProfileStore().WriteString("Window", "Top", "1", file.c_str()),
                 SettingsWarning);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0700), 0);
    EXPECT_EQ(test::TempFolder::Read(file), kSample);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"Sorvane.ini"});
  });
}

}  // namespace
}  // namespace sorvane
