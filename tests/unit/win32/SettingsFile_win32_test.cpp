// The Windows settings file layer on real files: the mutex between copies of the program, and
// the clearing of temporary copies that a killed write left behind.
#include "platform/win32/SettingsFile_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>

#include "FileBytes_win32.h"
#include "platform/win32/Text_win32.h"
#include "platform/win32/UniqueHandle_win32.h"
#include "settings/ProfileStore.h"

namespace sorvane::win32 {
namespace {

constexpr char kSample[] = "[Window]\r\nTop=900\r\n; kept\r\nLeft=750\r\n";
constexpr char kSampleAfter[] = "[Window]\r\nTop=1\r\n; kept\r\nLeft=750\r\n";
// Long enough that a lock nobody holds is always had at once, short enough to keep tests quick.
constexpr DWORD kShortWaitMs = 100;

UniqueFind FindFirst(const std::string& pattern, WIN32_FIND_DATAA& found) {
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  return UniqueFind(search == INVALID_HANDLE_VALUE ? nullptr : search);
}

// A fresh folder in the temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    static unsigned counter = 0;
    char base[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, base);
    path_.assign(base, length);
    if (!path_.empty() && path_.back() != '\\') path_ += '\\';
    path_ +=
        "sorvane-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    created_ = CreateDirectoryA(path_.c_str(), nullptr) != 0;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { RemoveAll(path_); }

  bool Created() const { return created_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    WIN32_FIND_DATAA found{};
    const UniqueFind search = FindFirst(path_ + "\\*", found);
    if (!search) return names;
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileA(search.Get(), &found));
    return names;
  }

  static void Write(const std::string& path, const std::string& bytes) {
    const UniqueKernelObject file = Opened(CreateFileA(
        path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << path;
    DWORD written = 0;
    EXPECT_TRUE(
        WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  }

  static std::string Read(const std::string& path) {
    const UniqueKernelObject file =
        Opened(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    return ReadAll(file);
  }

  // Sets the last-write time of a file or folder to `seconds` before now.
  // A negative age dates the file in the future.
  static bool MakeOlder(const std::string& path, long long seconds) {
    const UniqueKernelObject handle =
        Opened(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) return false;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart -= static_cast<ULONGLONG>(seconds * 10000000LL);
    const FILETIME then{time.LowPart, time.HighPart};
    return SetFileTime(handle.Get(), nullptr, nullptr, &then) != 0;
  }

 private:
  static void RemoveAll(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    if (const UniqueFind search = FindFirst(folder + "\\*", found)) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          RemoveAll(path);
        } else {
          (void)SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
          (void)DeleteFileA(path.c_str());
        }
      } while (FindNextFileA(search.Get(), &found));
    }
    (void)RemoveDirectoryA(folder.c_str());
  }

  std::string path_;
  bool created_ = false;
};

DWORD WINAPI RunWork(LPVOID work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}

// Runs `work` on a thread of its own and waits for it to end. A mutex belongs to the thread that
// waited for it, and that thread may wait again at once, so another copy's attempt has to come
// from another thread, as it would from another process.
void OnAnotherThread(std::function<void()> work) {
  const UniqueKernelObject thread(CreateThread(nullptr, 0, RunWork, &work, 0, nullptr));
  ASSERT_TRUE(thread);
  (void)WaitForSingleObject(thread.Get(), INFINITE);
}

// Whether another copy gets the lock for `path` within a short wait.
bool AnotherCopyGetsTheLock(const std::string& path) {
  bool got = false;
  OnAnotherThread([&] {
    SettingsFiles other(kShortWaitMs);
    got = other.Lock(WideFromAnsi(path));
  });
  return got;
}

TEST(SettingsFilesWin32, LockHeldByOneCopy_KeepsEveryOtherCopyOutOfThatFileOnly) {
  TempFolder folder;
  ASSERT_TRUE(folder.Created());
  const std::string file = folder / "Sorvane.ini";
  SettingsFiles first;
  ASSERT_TRUE(first.Lock(WideFromAnsi(file)));
  // A second write of the same copy keeps the lock it has.
  ASSERT_TRUE(first.Lock(WideFromAnsi(file)));

  std::string upper = file, slashes = file;
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (char& c : slashes) c = c == '\\' ? '/' : c;
  const struct Case {
    const char* name;
    std::string path;
    bool got;
  } cases[] = {
      {"the same path", file, false},
      {"the path in capitals", upper, false},
      {"the path with forward slashes", slashes, false},
      {"another file beside it", folder / "Other.ini", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnotherCopyGetsTheLock(c.path), c.got);
  }
}

TEST(SettingsFilesWin32, LockOfACopyThatWent_IsFreeForTheNext) {
  TempFolder folder;
  ASSERT_TRUE(folder.Created());
  const std::string file = folder / "Sorvane.ini";
  {
    SettingsFiles first;
    ASSERT_TRUE(first.Lock(WideFromAnsi(file)));
  }
  EXPECT_TRUE(AnotherCopyGetsTheLock(file));

  // A copy that locks another file gives up the first one.
  SettingsFiles moving;
  ASSERT_TRUE(moving.Lock(WideFromAnsi(file)));
  ASSERT_TRUE(moving.Lock(WideFromAnsi(folder / "Other.ini")));
  EXPECT_TRUE(AnotherCopyGetsTheLock(file));
  EXPECT_FALSE(AnotherCopyGetsTheLock(folder / "Other.ini"));
}

TEST(SettingsFilesWin32, LockOfACopyThatEndedWithoutReleasingIt_IsTakenOver) {
  TempFolder folder;
  ASSERT_TRUE(folder.Created());
  const std::string file = folder / "Sorvane.ini";
  // The thread ends while its copy still holds the mutex: the system marks it abandoned.
  SettingsFiles* ended = nullptr;
  bool locked = false;
  OnAnotherThread([&] {
    ended = new SettingsFiles;
    locked = ended->Lock(WideFromAnsi(file));
  });
  ASSERT_TRUE(locked);
  SettingsFiles next(kShortWaitMs);
  EXPECT_TRUE(next.Lock(WideFromAnsi(file)));
  delete ended;
}

TEST(SettingsFilesWin32, WriteWhileAnotherCopyHoldsTheLockTooLong_GoesAheadAnyway) {
  TempFolder folder;
  ASSERT_TRUE(folder.Created());
  const std::string file = folder / "Sorvane.ini";
  TempFolder::Write(file, kSample);
  SettingsFiles holding;
  ASSERT_TRUE(holding.Lock(WideFromAnsi(file)));
  OnAnotherThread([&] {
    SettingsFiles files(kShortWaitMs);
    ProfileStore(files).WriteString("Window", "Top", "1", file.c_str());
  });
  EXPECT_EQ(TempFolder::Read(file), kSampleAfter);
}

TEST(SettingsFilesWin32, Write_ClearsTemporaryCopiesOlderThanTenMinutes) {
  TempFolder folder;
  ASSERT_TRUE(folder.Created());
  const std::string file = folder / "Sorvane.ini";
  TempFolder::Write(file, kSample);
  const std::string ours = ".Sorvane.ini.sorvane-tmp-";
  const std::string digits = "0123456789abcdef0123456789abcdef";
  const struct Leftover {
    std::string name;
    long long ageSeconds;
    bool folder;
    bool cleared;
  } leftovers[] = {
      {ours + digits, 3600, false, true},                     // left by a write killed an hour ago
      {ours + "1" + digits.substr(1), 11 * 60, false, true},  // just past the ten minutes
      {ours + "2" + digits.substr(1), 9 * 60, false, false},  // not yet
      {ours + "3" + digits.substr(1), 0, false, false},       // another copy's write, in progress
      {ours + "4" + digits.substr(1), -3600, false, false},   // dated in the future
      {ours + "5" + digits.substr(1), 3600, true, false},     // a folder
      {".Other.ini.sorvane-tmp-" + digits, 3600, false, false},  // another file's
      // The user's own files, and the old shape of the program's copies: never taken.
      {".Sorvane.ini.1", 3600, false, false},
      {".Sorvane.ini.2024", 3600, false, false},
      {".Sorvane.ini.bad", 3600, false, false},
      {".Sorvane.ini.cafe", 3600, false, false},
      {".Sorvane.ini.1f2e3d", 3600, false, false},
      {".Sorvane.ini.bak", 3600, false, false},
      {".Sorvane.ini.old", 3600, false, false},
      {"Sorvane.ini~", 3600, false, false},
      {ours + digits + "0", 3600, false, false},            // one digit too many
      {ours + digits.substr(1), 3600, false, false},        // one too few
      {ours + "A" + digits.substr(1), 3600, false, false},  // no digit of ours
  };
  for (const Leftover& left : leftovers) {
    const std::string path = folder / left.name;
    if (left.folder) {
      ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << left.name;
    } else {
      TempFolder::Write(path, "x");
    }
    if (left.ageSeconds != 0) {
      ASSERT_TRUE(TempFolder::MakeOlder(path, left.ageSeconds)) << left.name;
    }
  }

  SettingsFiles files;
  ProfileStore(files).WriteString("Window", "Top", "1", file.c_str());

  EXPECT_EQ(TempFolder::Read(file), kSampleAfter);
  std::set<std::string> expected = {"Sorvane.ini"};
  for (const Leftover& left : leftovers) {
    if (!left.cleared) expected.insert(left.name);
  }
  EXPECT_EQ(folder.Names(), expected);
}

// A file marked read-only, and one another program locks whole (LockFileEx, which lets the file
// be opened but keeps its bytes and its replacement out): left alone, and said.
TEST(SettingsFilesWin32, WriteToAFileThatMayNotBeWritten_LeavesItAloneAndSaysSo) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked by another program" : "read-only");
    TempFolder folder;
    ASSERT_TRUE(folder.Created());
    const std::string file = folder / "Sorvane.ini";
    TempFolder::Write(file, kSample);
    UniqueKernelObject holder;
    OVERLAPPED whole{};
    if (locked) {
      holder = Opened(CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(holder);
      ASSERT_TRUE(LockFileEx(holder.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                             MAXDWORD, MAXDWORD, &whole));
    } else {
      ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    SettingsFiles files;
    EXPECT_THROW(ProfileStore(files).WriteString("Window", "Top", "1", file.c_str()),
                 SettingsWarning);
    if (locked) {
      ASSERT_TRUE(UnlockFileEx(holder.Get(), 0, MAXDWORD, MAXDWORD, &whole));
      holder = UniqueKernelObject();
    } else {
      ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    }
    EXPECT_EQ(TempFolder::Read(file), kSample);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"Sorvane.ini"});
  }
}

// In code page 932 the second byte of a double-byte character may be '\': the file's name is
// still found whole, so its temporary copies are named after it and cleared like any other.
TEST(SettingsFilesWin32, WriteToAFileNamedWithABackslashTrailByte_ClearsItsOwnStaleCopies) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
  TempFolder folder;
  ASSERT_TRUE(folder.Created());
  const std::string name = "\x95\x5C.ini";  // a kanji whose trail byte is 0x5C
  const std::string file = folder / name;
  const std::string stale = folder / ("." + name + ".sorvane-tmp-0123456789abcdef0123456789abcdef");
  TempFolder::Write(file, kSample);
  TempFolder::Write(stale, "x");
  ASSERT_TRUE(TempFolder::MakeOlder(stale, 3600));
  SettingsFiles files;
  ProfileStore(files).WriteString("Window", "Top", "1", file.c_str());
  EXPECT_EQ(TempFolder::Read(file), kSampleAfter);
  EXPECT_EQ(folder.Names(), std::set<std::string>{name});
}

}  // namespace
}  // namespace sorvane::win32
