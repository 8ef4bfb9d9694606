// A process killed in the middle of writing the settings file: what a reader and the next start
// find is the old file or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <iostream>
#include <random>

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

}  // namespace
}  // namespace sorvane::faults
