// The defaults standing in for a user's missing settings file, on a file layer in memory: what
// the store is given to read, and what reaches the files when it writes.
#include "settings/UserFileStandIn.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fakes/Fakes.h"

namespace {

using sorvane::FileSnapshot;
using sorvane::FileState;
using sorvane::ISettingsFiles;
using sorvane::IUserFolder;
using sorvane::UserFileStandIn;
using sorvane::UserTarget;
using sorvane::WriteResult;

const std::wstring kUserFile = L"/home/ann/cfg/s.ini";
const std::wstring kDefaults = L"/etc/s.ini";

// Files by path with their attributes; every read and replacement in a journal, a replacement
// with whether it was told of a file to replace or of a new one.
class MemoryFiles final : public ISettingsFiles {
 public:
  std::string ToNarrow(const std::wstring& text) override { return fakes::Narrow(text); }
  std::wstring ToWide(const std::string& text) override { return {text.begin(), text.end()}; }
  const std::wstring* WriteTarget(const std::wstring& path) override { return &path; }
  bool Lock(const std::wstring&) override { return true; }
  FileSnapshot Read(const std::wstring& path) override {
    calls.push_back("read " + fakes::Narrow(path));
    FileSnapshot snapshot;
    const auto file = files.find(path);
    snapshot.state = file == files.end() ? FileState::Missing : FileState::Read;
    if (file != files.end()) snapshot.bytes = file->second;
    snapshot.attributes = 0444;
    snapshot.links = 2;
    return snapshot;
  }
  void Pause(int) override {}
  bool MayReplace(const std::wstring&, const FileSnapshot&) override { return false; }
  WriteResult Replace(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override {
    calls.push_back("replace " + fakes::Narrow(path) +
                    (original.state == FileState::Missing ? " new" : " over"));
    files[path] = std::string(bytes);
    return WriteResult::Written;
  }
  WriteResult Rewrite(const std::wstring&, std::string_view, const FileSnapshot&) override {
    return WriteResult::Failed;
  }
  std::wstring TakeNotice() override { return L""; }

  std::map<std::wstring, std::string> files;
  std::vector<std::string> calls;
};

class MemoryFolder final : public IUserFolder {
 public:
  bool Exists() const override { return exists; }
  bool Make() override {
    ++makes;
    if (makeable) exists = true;
    return exists;
  }
  bool exists = false;
  bool makeable = true;
  int makes = 0;
};

class StandIn final : public UserFileStandIn {
 public:
  using UserFileStandIn::UserFileStandIn;
};

TEST(UserFileStandIn, ReadAndFirstWrite_DefaultsUntilTheUsersOwnFileIsMade) {
  struct Case {
    const char* name;
    bool folderThere;
    bool folderMakeable;
    const char* ownFile;  // null: none
    const char* expectRead;
    bool mayReplace;
    WriteResult written;
    std::vector<std::string> calls;  // the file layer's, from the first read on
    const char* userFileAfter;       // null: none
  } cases[] = {
      // No folder yet: the file layer is not asked for the user's file, and the defaults,
      // read as a file of one name, may be replaced though the system's file may not.
      {"standing in, first write makes the file",
       false,
       true,
       nullptr,
       "defaults",
       true,
       WriteResult::Written,
       {"read /etc/s.ini", "replace /home/ann/cfg/s.ini new", "read /home/ann/cfg/s.ini"},
       "edited"},
      {"folder there, no file",
       true,
       true,
       nullptr,
       "defaults",
       true,
       WriteResult::Written,
       {"read /home/ann/cfg/s.ini", "read /etc/s.ini", "replace /home/ann/cfg/s.ini new",
        "read /home/ann/cfg/s.ini"},
       "edited"},
      // Nothing is written anywhere, and the defaults still stand in.
      {"folder that cannot be made",
       false,
       false,
       nullptr,
       "defaults",
       true,
       WriteResult::Failed,
       {"read /etc/s.ini", "read /etc/s.ini"},
       nullptr},
      // The user's file wins over the defaults, and is replaced as the file it is.
      {"own file present",
       true,
       true,
       "own",
       "own",
       false,
       WriteResult::Written,
       {"read /home/ann/cfg/s.ini", "replace /home/ann/cfg/s.ini over", "read /home/ann/cfg/s.ini"},
       "edited"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kDefaults] = "defaults";
    if (c.ownFile != nullptr) files.files[kUserFile] = c.ownFile;
    MemoryFolder folder;
    folder.exists = c.folderThere;
    folder.makeable = c.folderMakeable;
    StandIn standIn(files, folder, true, kUserFile, kDefaults, UserTarget::SystemForm);

    const FileSnapshot read = standIn.Read(kUserFile);
    EXPECT_EQ(read.state, FileState::Read);
    EXPECT_EQ(read.bytes, c.expectRead);
    if (c.ownFile == nullptr) {
      EXPECT_EQ(read.links, 1u);
    }
    EXPECT_EQ(standIn.MayReplace(kUserFile, read), c.mayReplace);
    const std::wstring target = *standIn.WriteTarget(kUserFile);
    EXPECT_TRUE(standIn.Lock(target));
    EXPECT_EQ(standIn.Replace(target, "edited", read), c.written);
    EXPECT_EQ(standIn.Read(kUserFile).bytes, c.userFileAfter ? c.userFileAfter : "defaults");

    EXPECT_EQ(files.calls, c.calls);
    EXPECT_EQ(files.files.count(kUserFile) == 1, c.userFileAfter != nullptr);
    if (c.userFileAfter != nullptr) {
      EXPECT_EQ(files.files[kUserFile], c.userFileAfter);
    }
    EXPECT_EQ(files.files[kDefaults], "defaults");
    EXPECT_GE(folder.makes, 2);  // at the lock and at the replacement
  }
}

// A copy whose file lives beside the executable: every call goes straight to the file layer.
TEST(UserFileStandIn, NotPerUser_PassesEveryCallThrough) {
  MemoryFiles files;
  files.files[kDefaults] = "defaults";
  MemoryFolder folder;
  StandIn standIn(files, folder, false, kUserFile, kDefaults, UserTarget::SystemForm);
  EXPECT_EQ(standIn.Read(kUserFile).state, FileState::Missing);
  EXPECT_FALSE(standIn.MayReplace(kUserFile, FileSnapshot{}));
  EXPECT_TRUE(standIn.Lock(kUserFile));
  FileSnapshot none;
  none.state = FileState::Missing;
  EXPECT_EQ(standIn.Replace(kUserFile, "x", none), WriteResult::Written);
  EXPECT_EQ(files.calls, (std::vector<std::string>{"read /home/ann/cfg/s.ini",
                                                   "replace /home/ann/cfg/s.ini new"}));
  EXPECT_EQ(folder.makes, 0);
}

}  // namespace
