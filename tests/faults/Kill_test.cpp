// A process killed in the middle of writing the settings file: what a reader and the next start
// find is the old file or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "platform/posix/SettingsFile_posix.h"
#include "tests/faults/FaultRig.h"

namespace sorvane::faults {
namespace {

using test::TempFolder;

// Big enough that writing it takes a while, so that kills land inside the write too.
std::string SettingsWithTop(const char* top) {
  std::string bytes = kSettings;
  bytes.replace(bytes.find("Top=900"), 7, std::string("Top=") + top);
  for (int i = 0; i < 2000; ++i) bytes += "; a comment line to make the file longer\r\n";
  return bytes;
}

struct Layout {
  const char* name;
  bool throughLink;
};

TEST(Kill, KilledDuringABurstOfWrites_LeavesTheOldOrTheNewFileWhole) {
  const std::string one = SettingsWithTop("1"), two = SettingsWithTop("2");
  std::mt19937 random(20261220);  // a fixed seed: the same kill moments asked for on every run
  for (const Layout& layout : {Layout{"the file itself", false}, Layout{"a symbolic link", true}}) {
    SCOPED_TRACE(layout.name);
    TempFolder folder;
    ASSERT_EQ(mkdir((folder / "app").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
    const std::string path = folder / "app/Sorvane.ini";
    const std::string target = layout.throughLink ? folder / "real/Sorvane.ini" : path;
    const std::string targetFolder = layout.throughLink ? folder / "real" : folder / "app";
    TempFolder::Write(target, one);
    if (layout.throughLink) {
      ASSERT_EQ(symlink("../real/Sorvane.ini", path.c_str()), 0);
    }

    constexpr int kRounds = 60;
    int roundsLeavingTemps = 0, reads = 0;
    for (int round = 0; round < kRounds; ++round) {
      const pid_t writer = fork();
      ASSERT_GE(writer, 0);
      if (writer == 0) {
        PosixProfileStore store;
        for (unsigned i = 0;; ++i)
          store.WriteString("Window", "Top", i % 2 ? "1" : "2", path.c_str());
      }
      // Read while the writer runs, then kill it at a moment of no particular step.
      const auto until =
          std::chrono::steady_clock::now() +
          std::chrono::microseconds(std::uniform_int_distribution<>(0, 20000)(random));
      do {
        const std::string seen = TempFolder::Read(path);
        ++reads;
        ASSERT_TRUE(seen == one || seen == two) << "a reader saw " << seen.size() << " bytes";
      } while (std::chrono::steady_clock::now() < until);
      ASSERT_EQ(kill(writer, SIGKILL), 0);
      int status = 0;
      ASSERT_EQ(waitpid(writer, &status, 0), writer);
      ASSERT_TRUE(WIFSIGNALED(status));

      const std::string left = TempFolder::Read(path);
      ASSERT_TRUE(left == one || left == two)
          << "round " << round << ": " << left.size() << " bytes";
      const std::vector<std::string> temps = TempFilesOf(targetFolder, kFileName);
      if (!temps.empty()) ++roundsLeavingTemps;
      for (const std::string& temp : temps) (void)unlink((targetFolder + "/" + temp).c_str());
    }
    if (layout.throughLink) {
      EXPECT_TRUE(S_ISLNK(test::StatOf(path).st_mode));
      EXPECT_EQ(TempFolder::Names(folder / "app"), std::set<std::string>{kFileName});
    }
    EXPECT_EQ(TempFolder::Names(targetFolder), std::set<std::string>{kFileName});
    std::cout << "[ note ] " << layout.name << ": " << roundsLeavingTemps << " of " << kRounds
              << " kills left a temporary file; " << reads << " reads, all whole\n";
  }
}

// What a killed write leaves behind does not stand in the way of the next start and shut-down.
TEST(Kill, LeftoverTemporaryFile_DoesNotDisturbTheNextRun) {
  TempFolder folder;
  const std::string file = folder / kFileName;
  TempFolder::Write(file, kSettings);
  const std::string stale = folder / ".Sorvane.ini.1a2b3c";
  TempFolder::Write(stale, "[Window]\r\nTop=");

  RealFileRig program(folder.Path());
  program.RunOnce(1815, 345, true);

  std::string expected = kSettings;
  expected.replace(expected.find("Top=900"), 7, "Top=345");
  expected.replace(expected.find("Left=750"), 8, "Left=1815");
  EXPECT_EQ(TempFolder::Read(file), expected);
  EXPECT_EQ(program.Durations(), "10,20,30,45,60,90,120,180,240,300,600,900");
}

// A file of two names (hard links) written in place, the write cut at each of its steps by a
// kill: the next start finds the old bytes, never a mix (the new "Top=1" over the old
// "Top=12345" would leave the old last bytes after the new ones), and hears of it once where
// the journal was there; the journal is gone, and the other name shows the same bytes.
constexpr char kOld[] = "[Window]\nTop=12345\nLeft=1\n";

const char* killAt = nullptr;
bool KillAt(const char* step) {
  if (killAt != nullptr && std::string(step) == killAt) raise(SIGKILL);
  return false;
}

TEST(Kill, KilledAtEachStepOfAnInPlaceWrite_TheNextStartPutsTheOldBytesBack) {
  const struct {
    const char* step;
    bool told;
  } cases[] = {
      {"journal being written", false},
      {"journal written", true},
      {"new bytes written", true},
      {"file written", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    TempFolder folder;
    const std::string file = folder / kFileName;
    const std::string other = folder / "linked.ini";
    TempFolder::Write(file, kOld);
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);

    const ChildEnd end = InChild([&](std::string&) {
      killAt = c.step;
      posix::settingsFaultPoint = KillAt;
      PosixProfileStore().WriteString("Window", "Top", "1", file.c_str());
      return 0;
    });
    ASSERT_TRUE(end.KilledBy(SIGKILL)) << "status " << end.status;
    const std::string cut = TempFolder::Read(file);
    if (std::string(c.step) == "new bytes written") {
      ASSERT_EQ(cut, "[Window]\nTop=1\nLeft=1\nt=1\n") << "the kill did not land in the mix";
    }

    PosixProfileStore next;
    char buffer[64] = {};
    std::wstring told;
    try {
      next.GetString("Window", "Top", "", buffer, sizeof buffer, file.c_str());
    } catch (const SettingsWarning& warning) {
      told = warning.Text();
    }
    EXPECT_STREQ(buffer, "12345");
    EXPECT_EQ(TempFolder::Read(file), kOld);
    EXPECT_EQ(TempFolder::Read(other), kOld);
    if (c.told) {
      EXPECT_EQ(told, L"The settings file " + std::wstring(file.begin(), file.end()) +
                          L" was being written when the program was stopped, and the write was "
                          L"not finished.\nIts content from before that write has been put back.");
    } else {
      EXPECT_EQ(told, L"");
    }
    EXPECT_NO_THROW(next.GetString("Window", "Top", "", buffer, sizeof buffer, file.c_str()));
    for (const std::string& name : TempFolder::Names(folder.Path())) {
      EXPECT_EQ(name.find("journal"), std::string::npos) << name;
    }
    // The next write goes through in place as usual.
    next.WriteString("Window", "Top", "1", file.c_str());
    EXPECT_EQ(TempFolder::Read(other), "[Window]\nTop=1\nLeft=1\n");
  }
}

// An in-place write whose new bytes fail (an I/O error, a disk gone full mid-file): the old bytes
// are put back, the journal goes, and the close says the settings were not saved.
TEST(Kill, FailedInPlaceWrite_PutsTheOldBytesBack) {
  for (const char* step : {"new bytes written", "file written"}) {
    SCOPED_TRACE(step);
    TempFolder folder;
    const std::string file = folder / kFileName;
    const std::string other = folder / "linked.ini";
    TempFolder::Write(file, kOld);
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
    static const char* failAt = nullptr;
    failAt = step;
    posix::settingsFaultPoint = [](const char* at) { return std::string(at) == failAt; };
    EXPECT_THROW(PosixProfileStore().WriteString("Window", "Top", "1", file.c_str()),
                 SettingsWarning);
    posix::settingsFaultPoint = nullptr;
    EXPECT_EQ(TempFolder::Read(other), kOld);
    EXPECT_EQ(TempFolder::Names(folder.Path()), (std::set<std::string>{kFileName, "linked.ini"}));
  }
}

}  // namespace
}  // namespace sorvane::faults
