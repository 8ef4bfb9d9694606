// The Linux settings file as other programs leave it: held by one (a lease, which keeps an open
// out while it lasts), or with a second name (a hard link), on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

constexpr char kStored[] = "[FTimer]\nF1=45\n[Window]\nTop=1500\nLeft=1500\n";
constexpr char kSaved[] = "[FTimer]\nF1=45\n[Window]\nTop=0\nLeft=1500\n";

// Another program with a write lease on `path`, taken in a child process of its own: until it
// lets go after `releaseMs` (-1: when the holder goes), every open of the file by another
// process fails with EWOULDBLOCK, as a backup or sync program's lease does.
class LeaseHolder {
 public:
  LeaseHolder(const std::string& path, int releaseMs) {
    int ready[2];
    if (pipe(ready) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      // The lease breaker's signal must not end the holder.
      (void)std::signal(SIGIO, SIG_IGN);
      const int fd = open(path.c_str(), O_RDONLY);
      const char held = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
      (void)write(ready[1], &held, 1);
      if (releaseMs >= 0) {
        (void)usleep(static_cast<useconds_t>(releaseMs) * 1000u);
        (void)fcntl(fd, F_SETLEASE, F_UNLCK);
      }
      pause();
      _exit(0);
    }
    (void)close(ready[1]);
    char held = 'n';
    if (child_ > 0 && read(ready[0], &held, 1) == 1) holding_ = held == 'y';
    (void)close(ready[0]);
  }
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;
  ~LeaseHolder() {
    if (child_ <= 0) return;
    (void)kill(child_, SIGKILL);
    (void)waitpid(child_, nullptr, 0);
  }
  bool Holding() const { return holding_; }

 private:
  pid_t child_ = -1;
  bool holding_ = false;
};

// Milliseconds since `start`, printed with what took them.
long long Took(std::chrono::steady_clock::time_point start, const char* what) {
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  std::printf("[ measured ] %s: %lld ms\n", what, static_cast<long long>(took));
  return took;
}

// A wait for a held file within its bound: never longer than ten times the store's wait (a
// generous bound, the machine is shared), and, held for good, never shorter than the wait: the
// pauses sleep at least what they ask.
void ExpectWaited(long long took, bool heldForGood) {
  EXPECT_LT(took, 10LL * kSettingsBusyWaitMs) << "the wait for a held file is unbounded";
  if (heldForGood) {
    EXPECT_GE(took, kSettingsBusyWaitMs - kSettingsBusyRetryMs);
  }
}

// The value of F1 as a read gives it; "warned" when the store gave the file up instead.
std::string ReadF1(PosixProfileStore& store, const std::string& file) {
  char buffer[16] = "";
  try {
    store.GetString("FTimer", "F1", "", buffer, sizeof buffer, file.c_str());
  } catch (const SettingsWarning&) {
    return "warned";
  }
  return buffer;
}

// Held at start-up: tried again for two seconds; let go within them, read and saved as usual;
// held longer, given up with one warning, and nothing written at the close.
TEST(SettingsFileStates, FileHeldAtStartUp_IsWaitedForThenLeftAloneForTheRun) {
  const struct {
    const char* name;
    int releaseMs;
    const char* f1;
    const char* after;
  } cases[] = {
      {"let go after a second", 1000, "45", kSaved},
      {"held for good", -1, "warned", kStored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const std::string file = folder / "Sorvane.ini";
    test::TempFolder::Write(file, kStored);
    PosixProfileStore store;
    {
      const LeaseHolder holder(file, c.releaseMs);
      ASSERT_TRUE(holder.Holding()) << "no lease on " << file;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(ReadF1(store, file), c.f1);
      ExpectWaited(Took(start, c.name), c.releaseMs < 0);
    }
    EXPECT_NO_THROW(store.WriteString("Window", "Top", "0", file.c_str()));
    EXPECT_EQ(test::TempFolder::Read(file), c.after);
  }
}

// Held at the close: let go within two seconds, saved; held longer, one warning, the file as it
// was, and the later writes of the close give up at once.
TEST(SettingsFileStates, FileHeldAtTheClose_IsWaitedForThenNamedOnce) {
  for (const int releaseMs : {1000, -1}) {
    SCOPED_TRACE(releaseMs);
    test::TempFolder folder;
    const std::string file = folder / "Sorvane.ini";
    test::TempFolder::Write(file, kStored);
    PosixProfileStore store;
    EXPECT_EQ(ReadF1(store, file), "45");
    {
      // A blocking open, as the test's own read of the file is, waits for the lease to break.
      const LeaseHolder holder(file, releaseMs);
      ASSERT_TRUE(holder.Holding());
      const auto start = std::chrono::steady_clock::now();
      if (releaseMs < 0) {
        EXPECT_THROW(store.WriteString("Window", "Top", "0", file.c_str()), SettingsWarning);
        ExpectWaited(Took(start, "held for good at the close"), true);
        EXPECT_NO_THROW(store.WriteString("Window", "Left", "0", file.c_str()));
      } else {
        EXPECT_NO_THROW(store.WriteString("Window", "Top", "0", file.c_str()));
        ExpectWaited(Took(start, "let go after a second at the close"), false);
      }
    }
    EXPECT_EQ(test::TempFolder::Read(file), releaseMs < 0 ? kStored : kSaved);
  }
}

// A file of two names, reached by one of them directly or through a symbolic link: written in
// place, so the other name shows the new lines, the file keeps its inode and permission bits,
// and no backup copy is left beside it.
TEST(SettingsFileStates, FileOfTwoNames_IsWrittenThroughBoth) {
  for (const bool throughSymlink : {false, true}) {
    SCOPED_TRACE(throughSymlink ? "through a symbolic link" : "by its name");
    test::TempFolder folder;
    const std::string file = folder / "Sorvane.ini";
    test::TempFolder::Write(file, kStored);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(link(file.c_str(), (folder / "Other.ini").c_str()), 0);
    std::string named = file;
    if (throughSymlink) {
      named = folder / "Link.ini";
      ASSERT_EQ(symlink("Sorvane.ini", named.c_str()), 0);
    }
    const ino_t inode = test::StatOf(file).st_ino;
    PosixProfileStore().WriteString("Window", "Top", "0", named.c_str());
    EXPECT_EQ(test::TempFolder::Read(file), kSaved);
    EXPECT_EQ(test::TempFolder::Read(folder / "Other.ini"), kSaved);
    EXPECT_EQ(test::StatOf(file).st_ino, inode);
    EXPECT_EQ(test::StatOf(file).st_nlink, 2u);
    EXPECT_EQ(test::StatOf(file).st_mode & 07777, 0640u);
    std::set<std::string> names = {"Other.ini", "Sorvane.ini"};
    if (throughSymlink) names.insert("Link.ini");
    EXPECT_EQ(folder.Names(), names);
  }
}

}  // namespace
}  // namespace sorvane
