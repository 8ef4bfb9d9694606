// Shut-down on a disk that takes no more bytes: the settings file stays as it was, and is named.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tests/faults/FaultRig.h"

namespace sorvane::faults {
namespace {

using test::TempFolder;

// A tmpfs of a few pages, mounted for one test and filled up but for the settings file.
class FullTmpfs {
 public:
  explicit FullTmpfs(const std::string& at, const char* options = "size=64k,mode=0755") : at_(at) {
    if (mkdir(at.c_str(), 0755) != 0) return;
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
    error_ = errno;
  }
  ~FullTmpfs() {
    if (mounted_) (void)umount2(at_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  std::string Error() const { return std::strerror(error_); }

  // Writes the rest of the space full; true once a write met ENOSPC.
  bool Fill() {
    std::ofstream filler(at_ + "/filler", std::ios::binary);
    const std::string page(4096, 'x');
    for (int i = 0; i < 64 && filler; ++i)
      filler.write(page.data(), std::streamsize{4096}), filler.flush();
    return !filler;
  }
  // Takes every inode left; true once a creation met ENOSPC.
  bool TakeInodes() {
    for (int i = 0; i < 64; ++i) {
      const std::string name = at_ + "/empty" + std::to_string(i);
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) return errno == ENOSPC;
      (void)close(fd);
    }
    return false;
  }
  // Mounted read-only from now on.
  bool MakeReadOnly() {
    return mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string at_;
  bool mounted_ = false;
  int error_ = 0;
};

// A drive with no room left, no inodes left, or mounted read-only: the file stays as it was, no
// temporary file is left, and one warning at the close names the file.
TEST(FullDisk, ShutdownOnAFullFilesystem_LeavesTheFileAndNoTemporaryFile) {
  const struct {
    const char* name;
    const char* options;
    bool (FullTmpfs::*fill)();
    std::set<std::string> others;
  } cases[] = {
      {"no room", "size=64k,mode=0755", &FullTmpfs::Fill, {"filler"}},
      {"no inodes", "size=1m,nr_inodes=4,mode=0755", &FullTmpfs::TakeInodes, {"empty0", "empty1"}},
      {"read-only", "size=64k,mode=0755", &FullTmpfs::MakeReadOnly, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string disk = folder / "disk";
    FullTmpfs tmpfs(disk, c.options);
    if (!tmpfs.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.Error();
    const std::string file = disk + "/" + kFileName;
    TempFolder::Write(file, kSettings);
    ASSERT_TRUE((tmpfs.*c.fill)()) << "the tmpfs never filled up";

    RealFileRig program(disk);
    program.RunOnce(1815, 345, false);

    EXPECT_EQ(program.Durations(), "10,20,30,45,60,90,120,180,240,300,600,900");
    EXPECT_EQ(TempFolder::Read(file), kSettings);
    std::set<std::string> names = c.others;
    names.insert(kFileName);
    EXPECT_EQ(TempFolder::Names(disk), names);
    ASSERT_EQ(program.Warnings(), 1u);
    const std::wstring& warning = program.Rig().box.shown[0];
    EXPECT_EQ(
        warning.rfind(
            L"The settings were not saved to " + std::wstring(file.begin(), file.end()) + L": ", 0),
        0u)
        << fakes::Narrow(warning);
    EXPECT_NE(warning.find(L"Check that its drive has room"), std::wstring::npos);
  }
}

// RLIMIT_FSIZE below the new file's size: with SIGXFSZ ignored each write fails with EFBIG; at
// its default the signal ends the process in the middle of writing the temporary file.
TEST(FullDisk, ShutdownBeyondTheFileSizeLimit_LeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    bool ignoreSigxfsz;
  };
  for (const Case& c : {Case{"SIGXFSZ ignored", true}, Case{"SIGXFSZ at its default", false}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string file = folder / kFileName;
    TempFolder::Write(file, kSettings);

    const ChildEnd end = InChild([&](std::string& out) {
      if (c.ignoreSigxfsz) (void)std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{128, 128};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      RealFileRig program(folder.Path());
      program.RunOnce(1815, 345, false);
      out = program.Durations();
      return program.Warnings() == 1 ? 0 : 3;
    });

    if (c.ignoreSigxfsz) {
      EXPECT_TRUE(end.Exited()) << "status " << end.status;
      EXPECT_EQ(end.output, "10,20,30,45,60,90,120,180,240,300,600,900");
      EXPECT_EQ(folder.Names(), std::set<std::string>{kFileName});
    } else {
      EXPECT_TRUE(end.KilledBy(SIGXFSZ)) << "status " << end.status;
      const std::vector<std::string> temps = TempFilesOf(folder.Path(), kFileName);
      std::cout << "[ note ] killed by SIGXFSZ: " << temps.size()
                << " temporary file(s) left beside the settings file\n";
    }
    EXPECT_EQ(TempFolder::Read(file), kSettings);
  }
}

}  // namespace
}  // namespace sorvane::faults
