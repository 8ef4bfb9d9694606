// The Windows settings file on real files, as users keep it: Notepad's UTF-16, CRLF in a new
// file, folders outside the ANSI code page, paths beyond 260 characters, a folder that is gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileBytes_win32.h"
#include "platform/win32/SettingsFile_win32.h"
#include "platform/win32/Text_win32.h"
#include "platform/win32/UniqueHandle_win32.h"
#include "settings/Mod_IniFile.h"
#include "settings/ProfileStore.h"

namespace sorvane::win32 {
namespace {

using namespace std::string_literals;

// The \\?\ form, so that the tests reach paths of any length themselves.
std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  const UniqueKernelObject file =
      Opened(CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  DWORD written = 0;
  EXPECT_TRUE(
      WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

std::string ReadFileBytes(const std::wstring& path) {
  const UniqueKernelObject file =
      Opened(CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  return ReadAll(file);
}

// A fresh folder `name` (and the folders under it named in `below`) in the temporary folder,
// removed with what it holds.
class WideFolder {
 public:
  explicit WideFolder(const std::wstring& name) {
    wchar_t base[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, base);
    path_.assign(base, length);
    if (!path_.empty() && path_.back() != L'\\') path_ += L'\\';
    path_ += L"sorvane-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    created_ = CreateDirectoryW(Long(path_).c_str(), nullptr) != 0;
  }
  WideFolder(const WideFolder&) = delete;
  WideFolder& operator=(const WideFolder&) = delete;
  ~WideFolder() { RemoveAll(path_); }

  bool Created() const { return created_; }
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

  // Folders inside this one, each inside the one before; the last one's path.
  std::wstring MakeFolders(const std::vector<std::wstring>& names) {
    std::wstring path = path_;
    for (const std::wstring& name : names) {
      path += L"\\" + name;
      if (!CreateDirectoryW(Long(path).c_str(), nullptr)) return L"";
    }
    return path;
  }

  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE first = FindFirstFileW(Long(path_ + L"\\*").c_str(), &found);
    const UniqueFind search(first == INVALID_HANDLE_VALUE ? nullptr : first);
    if (!search) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search.Get(), &found));
    return names;
  }

 private:
  static void RemoveAll(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE first = FindFirstFileW(Long(folder + L"\\*").c_str(), &found);
    if (const UniqueFind search(first == INVALID_HANDLE_VALUE ? nullptr : first); search) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          RemoveAll(path);
        } else {
          (void)DeleteFileW(Long(path).c_str());
        }
      } while (FindNextFileW(search.Get(), &found));
    }
    (void)RemoveDirectoryW(Long(folder).c_str());
  }

  std::wstring path_;
  bool created_ = false;
};

// The program's settings module over the real Windows store, in the folder given, with a box
// that counts what it is asked to show.
class ProgramSettings : public IAppInfo, public IMessageBox {
 public:
  explicit ProgramSettings(std::wstring folder) : folder_(std::move(folder)) {
    Mod_IniFile::Attach({&store_, this, this});
    Mod_IniFile::InitIniPath();
  }
  ProgramSettings(const ProgramSettings&) = delete;
  ProgramSettings& operator=(const ProgramSettings&) = delete;
  ~ProgramSettings() override { Mod_IniFile::Attach({}); }

  std::wstring Read(const wchar_t* section, const wchar_t* key) {
    std::wstring s = section, k = key, def, file;
    return Mod_IniFile::ReadIni(s, k, def, file);
  }
  void Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    std::wstring s = section, k = key, v = value, file;
    Mod_IniFile::WriteIni(s, k, v, file);
  }

  std::wstring Title() const override { return L"Sorvane"; }
  std::int16_t Major() const override { return 1; }
  std::int16_t Minor() const override { return 0; }
  std::wstring Path() const override { return folder_; }
  std::wstring ExeName() const override { return L"Sorvane"; }
  wchar_t DirSeparator() const override { return L'\\'; }
  void Show(const std::wstring& text, int, const std::wstring&) override { shown.push_back(text); }

  std::vector<std::wstring> shown;

 private:
  std::wstring folder_;
  SettingsFiles files_;
  ProfileStore store_{files_, &Mod_IniFile::IniPath, SettingsFiles::kNewLineEnd};
};

std::string Utf16(const std::string& ascii, bool big = false) {
  std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) bytes += big ? "\0"s + c : std::string(1, c) + '\0';
  return bytes;
}

constexpr char kDurations[] = "[FTimer]\r\nF1=45\r\n; Notepad\r\nF2=90\r\n";

void ExpectShutDownWrites(ProgramSettings& settings) {
  settings.Write(L"Window", L"Top", L"0");
  settings.Write(L"Window", L"Left", L"0");
  settings.Write(L"Window", L"Front", L"True");
}

// The run says which ANSI code page it started this program with (run.sh: 932, then 1252).
TEST(SettingsFileTextWin32, AnsiCodePage_IsTheOneTheRunAsksFor) {
  const char* const wanted = std::getenv("SORVANE_ANSI_CODE_PAGE");
  if (wanted == nullptr) GTEST_SKIP() << "SORVANE_ANSI_CODE_PAGE is not set";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(wanted)));
}

// Notepad's "Unicode" (and "Unicode big endian"): the durations read, the Window section written
// in the file's own UTF-16, every other byte as it was.
TEST(SettingsFileTextWin32, Utf16File_IsReadAndEditedInUtf16) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    WideFolder folder(big ? L"utf16be" : L"utf16le");
    ASSERT_TRUE(folder.Created());
    WriteFileBytes(folder / L"Sorvane.ini", Utf16(kDurations, big));
    ProgramSettings settings(folder.Path());
    EXPECT_EQ(settings.Read(L"FTimer", L"F1"), L"45");
    EXPECT_EQ(settings.Read(L"FTimer", L"F2"), L"90");
    ExpectShutDownWrites(settings);
    EXPECT_EQ(ReadFileBytes(folder / L"Sorvane.ini"),
              Utf16(kDurations + "[Window]\r\nTop=0\r\nLeft=0\r\nFront=True\r\n"s, big));
    EXPECT_TRUE(settings.shown.empty());
  }
}

TEST(SettingsFileTextWin32, NewOrEmptyFile_GetsCrlfAndAnExistingFileKeepsItsLineEnds) {
  const struct {
    const char* name;
    const char* before;  // null: no file
    std::string after;
  } cases[] = {
      {"no file", nullptr, "[Window]\r\nTop=0\r\nLeft=0\r\nFront=True\r\n"},
      {"an empty file", "", "[Window]\r\nTop=0\r\nLeft=0\r\nFront=True\r\n"},
      {"a file with LF", "[FTimer]\nF1=45\n",
       "[FTimer]\nF1=45\n[Window]\nTop=0\nLeft=0\nFront=True\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WideFolder folder(L"line-ends");
    ASSERT_TRUE(folder.Created());
    if (c.before != nullptr) WriteFileBytes(folder / L"Sorvane.ini", c.before);
    ProgramSettings settings(folder.Path());
    ExpectShutDownWrites(settings);
    EXPECT_EQ(ReadFileBytes(folder / L"Sorvane.ini"), c.after);
  }
}

// A folder the ANSI code page cannot name (タイマー in code page 1252, Ünïcødé-ä in 932), and
// one that it can (タイマー in 932): the file is read and saved all the same, and its text stays
// in the ANSI code page. The test program runs under both code pages.
TEST(SettingsFileTextWin32, FolderNamedOutsideTheAnsiCodePage_IsReadAndSaved) {
  for (const wchar_t* name : {L"\u30BF\u30A4\u30DE\u30FC", L"\u00DCn\u00EFc\u00F8d\u00E9-\u00E4"}) {
    SCOPED_TRACE(GetACP());
    WideFolder folder(name);
    ASSERT_TRUE(folder.Created());
    WriteFileBytes(folder / L"Sorvane.ini", kDurations);
    {
      ProgramSettings settings(folder.Path());
      EXPECT_EQ(settings.Read(L"FTimer", L"F1"), L"45");
      ExpectShutDownWrites(settings);
      EXPECT_TRUE(settings.shown.empty());
    }
    EXPECT_EQ(ReadFileBytes(folder / L"Sorvane.ini"),
              kDurations + "[Window]\r\nTop=0\r\nLeft=0\r\nFront=True\r\n"s);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"Sorvane.ini"});
  }
}

TEST(SettingsFileTextWin32, PathLongerThan260Characters_IsReadAndSaved) {
  WideFolder folder(L"long");
  ASSERT_TRUE(folder.Created());
  const std::wstring deep =
      folder.MakeFolders(std::vector<std::wstring>(6, std::wstring(60, L'x')));
  ASSERT_FALSE(deep.empty());
  ASSERT_GT(deep.size() + sizeof "\\Sorvane.ini", 300u);
  WriteFileBytes(deep + L"\\Sorvane.ini", kDurations);
  ProgramSettings settings(deep);
  EXPECT_EQ(settings.Read(L"FTimer", L"F2"), L"90");
  ExpectShutDownWrites(settings);
  EXPECT_EQ(ReadFileBytes(deep + L"\\Sorvane.ini"),
            kDurations + "[Window]\r\nTop=0\r\nLeft=0\r\nFront=True\r\n"s);
  EXPECT_TRUE(settings.shown.empty());
}

// A folder that is gone: one warning box for the whole run, every read empty, nothing written.
// A file that is only missing, in a folder that is there, says nothing.
TEST(SettingsFileTextWin32, MissingFolder_GivesOneBoxPerRun) {
  WideFolder folder(L"gone");
  ASSERT_TRUE(folder.Created());
  {
    ProgramSettings settings(folder / L"no such folder");
    for (int row = 1; row <= 12; ++row) {
      EXPECT_EQ(settings.Read(L"FTimer", (L"F" + std::to_wstring(row)).c_str()), L"");
    }
    ExpectShutDownWrites(settings);
    EXPECT_EQ(settings.shown.size(), 1u);
  }
  {
    ProgramSettings settings(folder.Path());
    EXPECT_EQ(settings.Read(L"FTimer", L"F1"), L"");
    EXPECT_TRUE(settings.shown.empty());
  }
  EXPECT_TRUE(folder.Names().empty());
}

// Another program's handle on a file: opened with `share` (0: no sharing at all, as a backup, a
// sync client or an editor that locks the file opens it), closed after `releaseMs` by a thread
// of its own, or when the holder goes.
class Holder {
 public:
  Holder(const std::wstring& path, DWORD share, DWORD releaseMs = INFINITE)
      : file_(Opened(CreateFileW(Long(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr))),
        releaseMs_(releaseMs) {
    if (releaseMs != INFINITE) thread_.Reset(CreateThread(nullptr, 0, Release, this, 0, nullptr));
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  ~Holder() {
    if (thread_) (void)WaitForSingleObject(thread_.Get(), INFINITE);
  }
  bool Holding() const { return static_cast<bool>(file_); }

 private:
  static DWORD WINAPI Release(LPVOID self) {
    Holder& holder = *static_cast<Holder*>(self);
    Sleep(holder.releaseMs_);
    holder.file_.Reset();
    return 0;
  }

  UniqueKernelObject file_;
  DWORD releaseMs_;
  UniqueKernelObject thread_;
};

constexpr char kStored[] = "[FTimer]\r\nF1=45\r\n[Window]\r\nTop=1500\r\nLeft=1500\r\n";
constexpr char kSaved[] = "[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\nLeft=0\r\nFront=True\r\n";

// Milliseconds since `start`, printed with what took them.
DWORD Took(DWORD start, const char* what) {
  const DWORD took = GetTickCount() - start;
  std::printf("[ measured ] %s: %lu ms\n", what, static_cast<unsigned long>(took));
  return took;
}

// A wait for a held file within its bound: never longer than ten times the store's wait (a
// generous bound, the machine is shared), and, held for good, never shorter than the wait: the
// pauses sleep at least what they ask (less the tick count's granularity).
void ExpectWaited(DWORD took, bool heldForGood) {
  EXPECT_LT(took, 10u * kSettingsBusyWaitMs) << "the wait for a held file is unbounded";
  if (heldForGood) {
    EXPECT_GE(took, static_cast<DWORD>(kSettingsBusyWaitMs - kSettingsBusyRetryMs));
  }
}

// Held with no sharing at start-up: tried again for two seconds. Let go within them, the file is
// read and saved as usual; held longer, one warning, every row empty, and nothing written at the
// close, even once the file is free again.
TEST(SettingsFileStatesWin32, FileHeldAtStartUp_IsWaitedForThenLeftAloneForTheRun) {
  const struct {
    const char* name;
    DWORD releaseMs;
    const wchar_t* f1;
    std::string after;
    std::size_t warnings;
  } cases[] = {
      {"let go after a second", 1000, L"45", kSaved, 0},
      {"held for good", INFINITE, L"", kStored, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WideFolder folder(L"held-start");
    ASSERT_TRUE(folder.Created());
    WriteFileBytes(folder / L"Sorvane.ini", kStored);
    ProgramSettings settings(folder.Path());
    {
      const Holder holder(folder / L"Sorvane.ini", 0, c.releaseMs);
      ASSERT_TRUE(holder.Holding());
      const DWORD start = GetTickCount();
      EXPECT_EQ(settings.Read(L"FTimer", L"F1"), c.f1);
      ExpectWaited(Took(start, c.name), c.releaseMs == INFINITE);
      EXPECT_EQ(settings.Read(L"Window", L"Top"), c.warnings == 0 ? L"1500" : L"");
    }
    ExpectShutDownWrites(settings);
    EXPECT_EQ(ReadFileBytes(folder / L"Sorvane.ini"), c.after);
    ASSERT_EQ(settings.shown.size(), c.warnings);
    if (c.warnings > 0) {
      EXPECT_NE(settings.shown[0].find(L"another program holds the file open"), std::wstring::npos)
          << AnsiFromWide(settings.shown[0]);
    }
  }
}

// Held at the close, with no sharing (the read is kept out) or sharing reading only (the
// replacement is): let go within two seconds, the position is saved; held longer, one warning
// says it was not, and the file is as it was.
TEST(SettingsFileStatesWin32, FileHeldAtTheClose_IsWaitedForThenNamedOnce) {
  const struct {
    const char* name;
    DWORD share;
    DWORD releaseMs;
    std::string after;
    std::size_t warnings;
  } cases[] = {
      {"no sharing, let go after a second", 0, 1000, kSaved, 0},
      {"no sharing, held for good", 0, INFINITE, kStored, 1},
      {"shared for reading, let go after a second", FILE_SHARE_READ, 1000, kSaved, 0},
      {"shared for reading, held for good", FILE_SHARE_READ, INFINITE, kStored, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WideFolder folder(L"held-close");
    ASSERT_TRUE(folder.Created());
    WriteFileBytes(folder / L"Sorvane.ini", kStored);
    ProgramSettings settings(folder.Path());
    EXPECT_EQ(settings.Read(L"FTimer", L"F1"), L"45");
    {
      const Holder holder(folder / L"Sorvane.ini", c.share, c.releaseMs);
      ASSERT_TRUE(holder.Holding());
      const DWORD start = GetTickCount();
      ExpectShutDownWrites(settings);
      ExpectWaited(Took(start, c.name), c.releaseMs == INFINITE);
    }
    EXPECT_EQ(ReadFileBytes(folder / L"Sorvane.ini"), c.after);
    ASSERT_EQ(settings.shown.size(), c.warnings);
    if (c.warnings > 0) {
      EXPECT_NE(settings.shown[0].find(L"were not saved"), std::wstring::npos)
          << AnsiFromWide(settings.shown[0]);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"Sorvane.ini"});
  }
}

// A file of two names (a hard link): written in place, so the other name shows the new lines
// too, and no backup copy is left beside it.
TEST(SettingsFileStatesWin32, FileOfTwoNames_IsWrittenThroughBoth) {
  WideFolder folder(L"hard-link");
  ASSERT_TRUE(folder.Created());
  WriteFileBytes(folder / L"Sorvane.ini", kStored);
  ASSERT_TRUE(CreateHardLinkW(Long(folder / L"Other.ini").c_str(),
                              Long(folder / L"Sorvane.ini").c_str(), nullptr));
  {
    ProgramSettings settings(folder.Path());
    EXPECT_EQ(settings.Read(L"FTimer", L"F1"), L"45");
    ExpectShutDownWrites(settings);
    EXPECT_TRUE(settings.shown.empty());
  }
  EXPECT_EQ(ReadFileBytes(folder / L"Sorvane.ini"), kSaved);
  EXPECT_EQ(ReadFileBytes(folder / L"Other.ini"), kSaved);
  std::vector<std::wstring> names = folder.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Other.ini", L"Sorvane.ini"}));
}

// UTF-16 as other programs leave it, on a real file: without a mark (cmd /u), with the mark
// doubled, with a stray last byte. Each is read, and edited in UTF-16 keeping every byte.
TEST(SettingsFileStatesWin32, Utf16FileInAnyShape_IsReadAndEditedKeepingEveryByte) {
  const std::string window = "[Window]\r\nTop=0\r\nLeft=0\r\nFront=True\r\n";
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"no mark, little-endian", Utf16(kDurations).substr(2), Utf16(kDurations + window).substr(2)},
      {"no mark, big-endian", Utf16(kDurations, true).substr(2),
       Utf16(kDurations + window, true).substr(2)},
      {"a doubled mark", "\xFF\xFE" + Utf16(kDurations), "\xFF\xFE" + Utf16(kDurations + window)},
      {"an odd last byte", Utf16(kDurations) + "\r", Utf16(kDurations + window) + "\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WideFolder folder(L"utf16-shapes");
    ASSERT_TRUE(folder.Created());
    WriteFileBytes(folder / L"Sorvane.ini", c.before);
    ProgramSettings settings(folder.Path());
    EXPECT_EQ(settings.Read(L"FTimer", L"F2"), L"90");
    ExpectShutDownWrites(settings);
    EXPECT_EQ(ReadFileBytes(folder / L"Sorvane.ini"), c.after);
    EXPECT_TRUE(settings.shown.empty());
  }
}

// What a fault point throws to end a write where a kill would: nothing after it runs, and the
// handles close as a process's do when it ends.
struct Killed {};
const char* cutAt = nullptr;
bool failing = false;
bool CutAt(const char* step) {
  if (cutAt == nullptr || std::string(step) != cutAt) return false;
  if (failing) return true;
  throw Killed{};
}

constexpr char kOld[] = "[Window]\r\nTop=12345\r\nLeft=1\r\n";

// A file of two names written in place, the write cut at each of its steps: the next start finds
// the old bytes, never the new "Top=1" over the old "Top=12345" with the old last bytes after
// it, and hears of it once where the journal was there; the journal is gone.
TEST(SettingsFileStatesWin32, InPlaceWriteCutAtEachStep_IsPutBackAtTheNextStart) {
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
    WideFolder folder(L"cut-write");
    ASSERT_TRUE(folder.Created());
    WriteFileBytes(folder / L"Sorvane.ini", kOld);
    ASSERT_TRUE(CreateHardLinkW(Long(folder / L"Other.ini").c_str(),
                                Long(folder / L"Sorvane.ini").c_str(), nullptr));
    cutAt = c.step;
    failing = false;
    settingsFaultPoint = CutAt;
    {
      SettingsFiles files;
      const std::string path = AnsiFromWide(folder / L"Sorvane.ini");
      EXPECT_THROW(ProfileStore(files).WriteString("Window", "Top", "1", path.c_str()), Killed);
    }
    settingsFaultPoint = nullptr;
    if (std::string(c.step) == "new bytes written") {
      ASSERT_EQ(ReadFileBytes(folder / L"Sorvane.ini"), "[Window]\r\nTop=1\r\nLeft=1\r\n=1\r\n")
          << "the cut did not land in the mix";
    }
    ProgramSettings settings(folder.Path());
    EXPECT_EQ(settings.Read(L"Window", L"Top"), L"12345");
    EXPECT_EQ(settings.Read(L"Window", L"Left"), L"1");
    EXPECT_EQ(ReadFileBytes(folder / L"Other.ini"), kOld);
    if (c.told) {
      EXPECT_EQ(settings.shown,
                std::vector<std::wstring>{
                    L"The settings file " + (folder / L"Sorvane.ini") +
                    L" was being written when the program was stopped, and the write was not "
                    L"finished.\nIts content from before that write has been put back."});
    } else {
      EXPECT_TRUE(settings.shown.empty());
    }
    for (const std::wstring& name : folder.Names()) {
      EXPECT_EQ(name.find(L"journal"), std::wstring::npos);
    }
  }
}

// An in-place write whose new bytes fail: the old bytes are put back, the journal goes, and the
// write says the settings were not saved.
TEST(SettingsFileStatesWin32, FailedInPlaceWrite_PutsTheOldBytesBack) {
  for (const char* step : {"new bytes written", "file written"}) {
    SCOPED_TRACE(step);
    WideFolder folder(L"failed-write");
    ASSERT_TRUE(folder.Created());
    WriteFileBytes(folder / L"Sorvane.ini", kOld);
    ASSERT_TRUE(CreateHardLinkW(Long(folder / L"Other.ini").c_str(),
                                Long(folder / L"Sorvane.ini").c_str(), nullptr));
    cutAt = step;
    failing = true;
    settingsFaultPoint = CutAt;
    SettingsFiles files;
    const std::string path = AnsiFromWide(folder / L"Sorvane.ini");
    EXPECT_THROW(ProfileStore(files).WriteString("Window", "Top", "1", path.c_str()),
                 SettingsWarning);
    settingsFaultPoint = nullptr;
    EXPECT_EQ(ReadFileBytes(folder / L"Other.ini"), kOld);
    std::vector<std::wstring> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Other.ini", L"Sorvane.ini"}));
  }
}

}  // namespace
}  // namespace sorvane::win32
