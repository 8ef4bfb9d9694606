// Start-up and shut-down where the settings path is no file the user may read or write: the
// rows fall back as for a missing file, nothing is replaced, and one warning box says that a
// file that is there could not be read.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <functional>

#include "tests/faults/FaultRig.h"

namespace sorvane::faults {
namespace {

using test::TempFolder;

constexpr char kFromFile[] = "10,20,30,45,60,90,120,180,240,300,600,900";
constexpr char kNone[] = "0,0,0,0,0,0,0,0,0,0,0,0";

std::string SettingsAfterClose() {
  std::string bytes = kSettings;
  bytes.replace(bytes.find("Top=900"), 7, "Top=345");
  bytes.replace(bytes.find("Left=750"), 8, "Left=1815");
  bytes.replace(bytes.find("Front=True"), 10, "Front=");
  return bytes;
}

// What stands at the settings path, made in `folder`, and the names the folder then holds.
struct NotAFile {
  const char* name;
  std::function<void(const TempFolder& folder)> make;
  std::set<std::string> names;
};

TEST(Permissions, PathThatHoldsNoFile_ReadsNothingWritesNothingAndNeverHangs) {
  const std::string path = kFileName;
  const NotAFile cases[] = {
      {"a folder",
       [&](const TempFolder& f) {
         ASSERT_EQ(mkdir((f / path).c_str(), 0755), 0);
         TempFolder::Write(f / "Sorvane.ini/inside", "[FTimer]\nF1=10\n");
       },
       {kFileName}},
      {"a named pipe nobody writes to",
       [&](const TempFolder& f) { ASSERT_EQ(mkfifo((f / path).c_str(), 0644), 0); },
       {kFileName}},
      {"a link to a device",
       [&](const TempFolder& f) {
         if (mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
           ASSERT_EQ(mkfifo((f / "null").c_str(), 0644), 0) << "neither a device nor a pipe";
         }
         ASSERT_EQ(symlink("null", (f / path).c_str()), 0);
       },
       {kFileName, "null"}},
  };
  for (const NotAFile& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.make(folder);
    // What the path leads to, links followed.
    auto target = [&] {
      struct stat info {};
      EXPECT_EQ(stat((folder / path).c_str(), &info), 0);
      return info;
    };
    const struct stat before = target();

    RealFileRig program(folder.Path());
    program.RunOnce(1815, 345, false);

    EXPECT_EQ(program.Durations(), kNone);
    EXPECT_EQ(program.Warnings(), 1u);
    EXPECT_EQ(folder.Names(), c.names);
    const struct stat after = target();
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
}

struct Case {
  const char* name;
  uid_t folderOwner;
  uid_t fileOwner;
  mode_t fileMode;
  const char* durations;
  bool written;
};

// Each case runs the program as nobody in a child, on a folder and file owned as given.
TEST(Permissions, RunAsAnOrdinaryUser_ReadsAndWritesOnlyWhatTheUserMay) {
  const Case cases[] = {
      {"own file in own folder", kNobody, kNobody, 0644, kFromFile, true},
      {"no permission to read the file", kNobody, 0, 0600, kNone, false},
      {"no permission to read, only to write", kNobody, kNobody, 0200, kNone, false},
      {"read-only file in a folder the user may not write", 0, 0, 0644, kFromFile, false},
      {"read-only file in the user's own folder", kNobody, kNobody, 0444, kFromFile, false},
      {"writable file in a folder the user may not write", 0, kNobody, 0644, kFromFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const std::string app = folder / "app";
    const std::string file = app + "/" + kFileName;
    ASSERT_EQ(mkdir(app.c_str(), 0755), 0);
    TempFolder::Write(file, kSettings);
    ASSERT_EQ(chown(app.c_str(), c.folderOwner, c.folderOwner == 0 ? 0 : kNoGroup), 0);
    ASSERT_EQ(chown(file.c_str(), c.fileOwner, c.fileOwner == 0 ? 0 : kNoGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);

    const ChildEnd end = InChild([&](std::string& out) {
      if (!BecomeNobody()) return 2;
      RealFileRig program(app);
      program.RunOnce(1815, 345, false);
      out = program.Durations();
      // One warning where the file could not be read, or where it could not be written; none
      // where it was both.
      return program.Warnings() == (c.written ? 0u : 1u) ? 0 : 3;
    });
    ASSERT_FALSE(end.Exited(2)) << "could not become nobody";

    EXPECT_TRUE(end.Exited()) << "status " << end.status << " (3: warnings other than one for "
                              << "a file that could not be read or written)";
    EXPECT_EQ(end.output, c.durations);
    EXPECT_EQ(TempFolder::Read(file), c.written ? SettingsAfterClose() : kSettings);
    EXPECT_EQ(test::StatOf(file).st_mode & 07777, c.fileMode);
    EXPECT_EQ(TempFolder::Names(app), std::set<std::string>{kFileName});
  }
}

}  // namespace
}  // namespace sorvane::faults
