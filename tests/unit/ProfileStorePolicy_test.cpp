// The settings store's rules over an in-memory file layer: which reads and writes reach the file,
// and in what order, whatever system the file lives on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "settings/Mod_IniFile.h"
#include "settings/ProfileStore.h"

namespace sorvane {
namespace {

// One file as the layer keeps it.
struct MemoryFile {
  std::string bytes;
  bool unreadable = false;
  bool readOnly = false;
  std::uint32_t attributes = 0;
  // Its folder cannot be reached.
  bool unreachable = false;
  // How many reads, and how many writes, find it held by another program before it is free;
  // -1: it is held for good.
  int busyReads = 0;
  int busyWrites = 0;
  std::uint32_t links = 1;
};

// Files by path, links from one path to another, and a journal of every file call the store
// makes: "target a", "lock a", "read a", "pause 100", "may-replace a", "replace a", "rewrite a";
// the conversions it asks for in a journal of their own. Paths are ASCII, and the narrow
// encoding is ASCII too.
class MemoryFiles : public ISettingsFiles {
 public:
  std::string ToNarrow(const std::wstring& text) override {
    conversions.push_back("narrow");
    if (failConversion) throw std::runtime_error("no such character");
    return fakes::Narrow(text);
  }
  std::wstring ToWide(const std::string& text) override {
    conversions.push_back("wide");
    if (failConversion) throw std::runtime_error("no such character");
    return std::wstring(text.begin(), text.end());
  }
  const std::wstring* WriteTarget(const std::wstring& widePath) override {
    const std::string path = fakes::Narrow(widePath);
    calls.push_back("target " + path);
    const auto link = links.find(path);
    if (link != links.end() && !link->second) return nullptr;
    const std::string target = link == links.end() ? path : *link->second;
    target_.assign(target.begin(), target.end());
    return &target_;
  }
  bool Lock(const std::wstring& path) override {
    calls.push_back("lock " + fakes::Narrow(path));
    return true;
  }
  FileSnapshot Read(const std::wstring& widePath) override {
    readPaths.push_back(widePath);
    const std::string path = fakes::Narrow(widePath);
    calls.push_back("read " + path);
    FileSnapshot snapshot;
    const auto file = files.find(path);
    if (file == files.end()) {
      snapshot.state = FileState::Missing;
    } else if (file->second.unreachable) {
      throw std::runtime_error("folder not there");
    } else if (Held(file->second.busyReads)) {
      snapshot.state = FileState::Busy;
    } else if (!file->second.unreadable) {
      snapshot.state = FileState::Read;
      snapshot.bytes = file->second.bytes;
      snapshot.attributes = file->second.attributes;
      snapshot.links = file->second.links;
    }
    return snapshot;
  }
  void Pause(int milliseconds) override {
    calls.push_back("pause " + std::to_string(milliseconds));
    paused += milliseconds;
  }
  bool MayReplace(const std::wstring& path, const FileSnapshot&) override {
    calls.push_back("may-replace " + fakes::Narrow(path));
    return !files.at(fakes::Narrow(path)).readOnly;
  }
  WriteResult Replace(const std::wstring& widePath, std::string_view bytes,
                      const FileSnapshot& original) override {
    return Write("replace ", widePath, bytes, original);
  }
  WriteResult Rewrite(const std::wstring& widePath, std::string_view bytes,
                      const FileSnapshot& original) override {
    return Write("rewrite ", widePath, bytes, original);
  }
  std::wstring TakeNotice() override {
    std::wstring told;
    told.swap(notice);
    return told;
  }

  std::map<std::string, MemoryFile> files;
  // nullopt: a link that leads nowhere a write may land.
  std::map<std::string, std::optional<std::string>> links;
  std::vector<std::string> calls;
  std::vector<std::string> conversions;
  std::vector<std::wstring> readPaths;
  std::optional<FileSnapshot> replacedOriginal;
  // What the next read's TakeNotice gives.
  std::wstring notice;
  bool failConversion = false;
  bool failReplace = false;
  int paused = 0;

 private:
  // Counts one try against a file held `busy` more times (-1: for good).
  static bool Held(int& busy) {
    if (busy == 0) return false;
    if (busy > 0) --busy;
    return true;
  }

  WriteResult Write(const char* how, const std::wstring& widePath, std::string_view bytes,
                    const FileSnapshot& original) {
    const std::string path = fakes::Narrow(widePath);
    calls.push_back(how + path);
    replacedOriginal = original;
    const auto file = files.find(path);
    if (file != files.end() && Held(file->second.busyWrites)) return WriteResult::Busy;
    if (failReplace) return WriteResult::Failed;
    files[path].bytes = std::string(bytes);
    return WriteResult::Written;
  }

  std::wstring target_;
};

constexpr char kFile[] = "Sorvane.ini";
constexpr char kSample[] = "[Window]\r\nTop=900\r\n; kept\r\nLeft=750\r\n";

std::string Read(ProfileStore& store, const char* section, const char* key, const char* def,
                 const char* file = kFile) {
  char buffer[64] = "untouched";
  store.GetString(section, key, def, buffer, sizeof buffer, file);
  return buffer;
}

TEST(ProfileStore, NullArgument_IsRefusedBeforeTheFileIsTouched) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    const char* file;
  } cases[] = {
      {"section", nullptr, "Top", "1", kFile},
      {"key", "Window", nullptr, "1", kFile},
      {"value", "Window", "Top", nullptr, kFile},
      {"file", "Window", "Top", "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kFile].bytes = kSample;
    ProfileStore store(files);
    store.WriteString(c.section, c.key, c.value, c.file);
    EXPECT_EQ(files.calls, std::vector<std::string>{});
    EXPECT_EQ(files.files[kFile].bytes, kSample);
  }
}

TEST(ProfileStore, ReadWithNullArgument_GivesTheDefaultWithoutReadingTheFile) {
  MemoryFiles files;
  files.files[kFile].bytes = kSample;
  ProfileStore store(files);
  EXPECT_EQ(Read(store, nullptr, "Top", "DEF"), "DEF");
  EXPECT_EQ(Read(store, "Window", nullptr, "DEF"), "DEF");
  EXPECT_EQ(Read(store, "Window", "Top", "DEF", nullptr), "DEF");
  EXPECT_EQ(files.calls, std::vector<std::string>{});
  // A null default is the empty text; the file is read as usual.
  EXPECT_EQ(Read(store, "Window", "Missing", nullptr), "");
  EXPECT_EQ(Read(store, "Window", "Top", nullptr), "900");

  // No buffer, or no room in it: nothing is read and nothing written.
  files.calls.clear();
  char buffer[4] = "abc";
  store.GetString("Window", "Top", "DEF", nullptr, 4, kFile);
  store.GetString("Window", "Top", "DEF", buffer, 0, kFile);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(files.calls, std::vector<std::string>{});
}

TEST(ProfileStore, Read_GivesTheValueOrTheDefault) {
  struct Case {
    const char* name;
    std::optional<MemoryFile> file;  // nullopt: no file
    const char* section;
    const char* key;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a value", MemoryFile{kSample}, "Window", "Left", "750"},
      {"a missing file", std::nullopt, "Window", "Top", "DEF"},
      {"a missing section", MemoryFile{kSample}, "FTimer", "Top", "DEF"},
      {"a missing key", MemoryFile{kSample}, "Window", "Front", "DEF"},
      {"a read-only file", MemoryFile{kSample, false, true}, "Window", "Top", "900"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    if (c.file) files.files[kFile] = *c.file;
    ProfileStore store(files);
    EXPECT_EQ(Read(store, c.section, c.key, "DEF"), c.expected);
    // A read takes no lock and changes nothing.
    EXPECT_EQ(files.calls, std::vector<std::string>{"read Sorvane.ini"});
  }
}

TEST(ProfileStore, Write_LocksReadsThenReplacesTheFileItLandsIn) {
  MemoryFiles files;
  files.files["real.ini"] = {kSample, false, false, 0640};
  files.links[kFile] = "real.ini";
  ProfileStore store(files);
  store.WriteString("Window", "Top", "1", kFile);
  EXPECT_EQ(files.calls,
            (std::vector<std::string>{"target Sorvane.ini", "lock real.ini", "read real.ini",
                                      "may-replace real.ini", "replace real.ini"}));
  EXPECT_EQ(files.files["real.ini"].bytes, "[Window]\r\nTop=1\r\n; kept\r\nLeft=750\r\n");
  EXPECT_EQ(files.files.count(kFile), 0u);
  // The replacement gets the read it replaces, so the new copy can look like the old one.
  ASSERT_TRUE(files.replacedOriginal);
  EXPECT_EQ(files.replacedOriginal->state, FileState::Read);
  EXPECT_EQ(files.replacedOriginal->bytes, kSample);
  EXPECT_EQ(files.replacedOriginal->attributes, 0640u);
}

TEST(ProfileStore, WriteToMissingFile_CreatesItWithoutAskingWhetherItMayBeReplaced) {
  MemoryFiles files;
  ProfileStore store(files);
  store.WriteString("Window", "Top", "1", kFile);
  EXPECT_EQ(files.calls, (std::vector<std::string>{"target Sorvane.ini", "lock Sorvane.ini",
                                                   "read Sorvane.ini", "replace Sorvane.ini"}));
  EXPECT_EQ(files.files[kFile].bytes, "[Window]\nTop=1\n");
  ASSERT_TRUE(files.replacedOriginal);
  EXPECT_EQ(files.replacedOriginal->state, FileState::Missing);
}

TEST(ProfileStore, WriteThatMustNotReachTheFile_LeavesItAsItWas) {
  struct Case {
    const char* name;
    MemoryFile file;
    const char* key;
    const char* value;
    std::vector<std::string> calls;  // after target and lock
  };
  const std::vector<Case> cases = {
      {"a write that changes nothing is skipped",
       MemoryFile{kSample},
       "Top",
       "900",
       {"read Sorvane.ini", "may-replace Sorvane.ini"}},
      {"a write that would add a line is refused",
       MemoryFile{kSample},
       "Top",
       "1\r\n[FTimer]",
       {"read Sorvane.ini", "may-replace Sorvane.ini"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kFile] = c.file;
    ProfileStore store(files);
    store.WriteString("Window", c.key, c.value, kFile);
    std::vector<std::string> expected = {"target Sorvane.ini", "lock Sorvane.ini"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(files.calls, expected);
    EXPECT_EQ(files.files[kFile].bytes, kSample);
  }
}

TEST(ProfileStore, WriteThatCanLandNowhere_TakesNoLockAndReadsNothing) {
  MemoryFiles files;
  files.links[kFile] = std::nullopt;
  ProfileStore store(files);
  EXPECT_THROW(store.WriteString("Window", "Top", "1", kFile), SettingsWarning);
  EXPECT_EQ(files.calls, std::vector<std::string>{"target Sorvane.ini"});
  EXPECT_TRUE(files.files.empty());
}

// A write that fails leaves the file as it was and is said the first time; the next write tries
// again, since the trouble may pass (room made on the disk), and says nothing more.
TEST(ProfileStore, FailingReplace_LeavesTheFileAsItWasAndTheNextWriteTriesAgain) {
  MemoryFiles files;
  files.files[kFile].bytes = kSample;
  ProfileStore store(files);
  files.failReplace = true;
  EXPECT_THROW(store.WriteString("Window", "Top", "1", kFile), SettingsWarning);
  EXPECT_EQ(files.files[kFile].bytes, kSample);
  EXPECT_EQ(Read(store, "Window", "Top", "DEF"), "900");
  files.calls.clear();
  EXPECT_NO_THROW(store.WriteString("Window", "Left", "1", kFile));
  EXPECT_EQ(files.calls.back(), "replace Sorvane.ini");

  files.failReplace = false;
  files.calls.clear();
  store.WriteString("Window", "Top", "1", kFile);
  EXPECT_EQ(files.calls.back(), "replace Sorvane.ini");
  EXPECT_EQ(Read(store, "Window", "Top", "DEF"), "1");
}

TEST(ProfileStore, Conversions_AreTheFileLayersEncoding) {
  MemoryFiles files;
  ProfileStore store(files);
  EXPECT_EQ(store.ToNarrow(L"F1\u00E9"), "F1?");
  EXPECT_EQ(store.ToWide("F1"), L"F1");
  EXPECT_EQ(files.conversions, (std::vector<std::string>{"narrow", "wide"}));
}

TEST(ProfileStore, FailingConversion_IsReportedAndTheFileIsLeftAsItWas) {
  fakes::Rig rig;
  MemoryFiles files;
  files.files["D:\\Tools\\Sorvane.ini"].bytes = kSample;
  ProfileStore store(files);
  Mod_IniFile::Attach({&store, &rig.box, &rig.app});
  Mod_IniFile::InitIniPath();
  files.failConversion = true;

  std::wstring section = L"Window", key = L"Top", value = L"1", file;
  Mod_IniFile::WriteIni(section, key, value, file);
  std::wstring def = L"DEF";
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"");

  EXPECT_EQ(rig.box.shown, (std::vector<std::wstring>{L"no such character", L"no such character"}));
  EXPECT_EQ(files.files["D:\\Tools\\Sorvane.ini"].bytes, kSample);
  EXPECT_EQ(files.calls, std::vector<std::string>{});
  Mod_IniFile::Attach({});
}

// The program's own path for its settings file on the rig, and the file's bytes as the user left
// them there.
constexpr char kProgramFile[] = "D:\\Tools\\Sorvane.ini";
constexpr char kUserFile[] =
    "[FTimer]\r\nF1=10\r\nF2=20\r\nF3=30\r\n[Window]\r\nTop=1500\r\nLeft=1500\r\n";

// What one run of the program did: the rows' durations as start-up read them ("10,20,30,0,..."),
// and the warnings shown, in order.
struct ProgramRun {
  std::string durations;
  std::vector<std::wstring> warnings;
};

// The program started and closed through its menu on the store over `files`, the window moved
// to 600, 450 twips meanwhile; `whileRunning` changes the files between start-up and close.
ProgramRun RunProgram(MemoryFiles& files, const std::function<void()>& whileRunning = {}) {
  fakes::Rig rig;
  ProfileStore store(files, &Mod_IniFile::IniPath, "\r\n");
  Mod_IniFile::Attach({&store, &rig.box, &rig.app});
  rig.form->Form_Load();
  if (whileRunning) whileRunning();
  rig.window.left = 600;
  rig.window.top = 450;
  rig.form->M_END_Click();
  ProgramRun run;
  for (const fakes::FakeLabel* time : rig.time) {
    if (!run.durations.empty()) run.durations += ',';
    run.durations += fakes::Narrow(time->Tag());
  }
  run.warnings = rig.box.shown;
  return run;
}

std::size_t Count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

constexpr char kRead[] = "read D:\\Tools\\Sorvane.ini";
constexpr char kPause[] = "pause 100";
constexpr char kReplace[] = "replace D:\\Tools\\Sorvane.ini";
constexpr char kSaved[] =
    "[FTimer]\r\nF1=10\r\nF2=20\r\nF3=30\r\n[Window]\r\nTop=450\r\nLeft=600\r\nFront=\r\n";
constexpr char kFromFile[] = "10,20,30,0,0,0,0,0,0,0,0,0";
constexpr char kNone[] = "0,0,0,0,0,0,0,0,0,0,0,0";

// A file that another program holds at start-up (a backup, a sync client, an editor that locks
// it) is tried again every 100 ms for two seconds. Still held, it is given up for the run: one
// warning, every later read the default without touching the file, and nothing written at the
// close, so the position saved by an earlier run stays.
TEST(ProfileStore, FileHeldAtStartUp_IsTriedForTwoSecondsThenLeftAloneForTheRun) {
  const struct {
    const char* name;
    int busyReads;
    std::string durations;
    std::size_t pauses;
    std::string after;
    std::size_t warnings;
  } cases[] = {
      {"let go after a second", 10, kFromFile, 10, kSaved, 0},
      {"let go at the last try", 20, kFromFile, 20, kSaved, 0},
      {"held one try too long", 21, kNone, 20, kUserFile, 1},
      {"held for good", -1, kNone, 20, kUserFile, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kProgramFile] = {kUserFile};
    files.files[kProgramFile].busyReads = c.busyReads;
    const ProgramRun run = RunProgram(files);
    EXPECT_EQ(run.durations, c.durations);
    EXPECT_EQ(Count(files.calls, kPause), c.pauses);
    EXPECT_EQ(files.paused, static_cast<int>(c.pauses) * kSettingsBusyRetryMs);
    EXPECT_EQ(files.files[kProgramFile].bytes, c.after);
    ASSERT_EQ(run.warnings.size(), c.warnings);
    if (c.warnings == 0) continue;
    EXPECT_EQ(run.warnings[0],
              L"The settings could not be read from D:\\Tools\\Sorvane.ini: another program "
              L"holds the file open.\nNothing will be saved to it until the program is started "
              L"again.");
    // Given up at the first read: no other read, no write, no lock.
    EXPECT_EQ(Count(files.calls, kRead), 21u);
    EXPECT_EQ(files.calls.size(), 41u);
  }
}

// Any other read that fails says so once too, and the file is never replaced; a file that looks
// like UTF-16 but is none says why.
TEST(ProfileStore, FileThatCannotBeReadAtStartUp_IsNamedOnceAndNeverWritten) {
  const struct {
    const char* name;
    MemoryFile file;
    std::wstring why;
  } cases[] = {
      {"unreadable", MemoryFile{kUserFile, true}, L"."},
      {"NULs that make no UTF-16", MemoryFile{std::string("\xBF\x30\r\n\0\0\0\0", 8)},
       L": it looks like UTF-16 text, but cannot be read as such."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kProgramFile] = c.file;
    const ProgramRun run = RunProgram(files);
    EXPECT_EQ(run.durations, kNone);
    EXPECT_EQ(run.warnings,
              std::vector<std::wstring>{
                  L"The settings could not be read from D:\\Tools\\Sorvane.ini" + c.why +
                  L"\nNothing will be saved to it until the program is started "
                  L"again."});
    EXPECT_EQ(files.calls, std::vector<std::string>{kRead});
    EXPECT_EQ(files.files[kProgramFile].bytes, c.file.bytes);
  }
}

// Held at the close, by an open that keeps it from being read or from being replaced: each try
// reads the file again, as the program that held it may have changed it. Still held after two
// seconds, one warning says the position was not saved, and the later writes of the close give up
// at once.
TEST(ProfileStore, FileHeldAtTheClose_IsTriedForTwoSecondsThenNamedOnce) {
  const struct {
    const char* name;
    int busyReads;
    int busyWrites;
    std::string after;
    std::size_t pauses;
    std::size_t warnings;
  } cases[] = {
      {"read held for good", -1, 0, kUserFile, 20, 1},
      {"replacement held for good", 0, -1, kUserFile, 20, 1},
      {"read let go after a second", 10, 0, kSaved, 10, 0},
      {"replacement let go after half a second", 0, 5, kSaved, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kProgramFile] = {kUserFile};
    const ProgramRun run = RunProgram(files, [&] {
      files.calls.clear();
      files.files[kProgramFile].busyReads = c.busyReads;
      files.files[kProgramFile].busyWrites = c.busyWrites;
    });
    EXPECT_EQ(run.durations, kFromFile);
    EXPECT_EQ(files.files[kProgramFile].bytes, c.after);
    EXPECT_EQ(Count(files.calls, kPause), c.pauses);
    ASSERT_EQ(run.warnings.size(), c.warnings);
    if (c.warnings == 0) continue;
    EXPECT_EQ(run.warnings[0],
              L"The settings were not saved to D:\\Tools\\Sorvane.ini: another program holds "
              L"the file open.");
    EXPECT_EQ(Count(files.calls, "target D:\\Tools\\Sorvane.ini"), 1u);
    EXPECT_EQ(Count(files.calls, kRead), 21u);
    EXPECT_EQ(Count(files.calls, kReplace), c.busyWrites == 0 ? 0u : 21u);
  }
}

TEST(ProfileStore, FileThatCannotBeReadAtTheClose_IsNamedOnceAndNotReplaced) {
  MemoryFiles files;
  files.files[kProgramFile] = {kUserFile};
  const ProgramRun run = RunProgram(files, [&] { files.files[kProgramFile].unreadable = true; });
  EXPECT_EQ(run.durations, kFromFile);
  EXPECT_EQ(
      run.warnings,
      std::vector<std::wstring>{
          L"The settings were not saved: they could not be read from D:\\Tools\\Sorvane.ini."});
  EXPECT_EQ(files.files[kProgramFile].bytes, kUserFile);
  EXPECT_EQ(Count(files.calls, kReplace), 0u);
}

// Every way a save can fail at the close is said once, naming the file and what to do, and the
// file stays as it was: a replacement or an in-place write the file layer fails (a full disk, no
// inodes, a read-only drive, a folder that may not be written or made, a locked file), a file
// made read-only, a link that leads nowhere.
TEST(ProfileStore, EveryFailedSaveAtTheClose_IsSaidOnce) {
  const std::wstring kWhatToDo =
      L"\nCheck that its drive has room and is not read-only, that the file is not read-only or "
      L"locked by another program, and that you may write to it and to its folder.";
  const struct {
    const char* name;
    std::function<void(MemoryFiles&)> fault;
    std::wstring why;
  } cases[] = {
      {"the replacement fails", [](MemoryFiles& f) { f.failReplace = true; },
       L": the file could not be written."},
      {"the in-place write fails",
       [](MemoryFiles& f) {
         f.files[kProgramFile].links = 2;
         f.failReplace = true;
       },
       L": the file could not be written."},
      {"the file is read-only", [](MemoryFiles& f) { f.files[kProgramFile].readOnly = true; },
       L": the file may not be written."},
      {"its link leads nowhere", [](MemoryFiles& f) { f.links[kProgramFile] = std::nullopt; },
       L": its links lead nowhere a file can be written."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kProgramFile] = {kUserFile};
    const ProgramRun run = RunProgram(files, [&] { c.fault(files); });
    EXPECT_EQ(run.durations, kFromFile);
    EXPECT_EQ(run.warnings, std::vector<std::wstring>{L"The settings were not saved to "
                                                      L"D:\\Tools\\Sorvane.ini" +
                                                      c.why + kWhatToDo});
    EXPECT_EQ(files.files[kProgramFile].bytes, kUserFile);
  }
}

// A file the file layer put back after a write cut short: the read that did it gives the value
// it read, and the user is told once, in one box.
TEST(ProfileStore, FilePutBackAfterACutWrite_IsReadAndToldOnce) {
  MemoryFiles files;
  files.files[kProgramFile] = {kUserFile};
  files.notice = L"put back";
  const ProgramRun run = RunProgram(files);
  EXPECT_EQ(run.durations, kFromFile);
  EXPECT_EQ(run.warnings, std::vector<std::wstring>{L"put back"});
  EXPECT_EQ(files.files[kProgramFile].bytes, kSaved);
}

// A file of several names (hard links) is written in place, so that every name shows the new
// bytes, as a write through a symbolic link lands in its target.
TEST(ProfileStore, FileOfSeveralNames_IsWrittenInPlace) {
  for (const std::uint32_t links : {1u, 2u, 5u}) {
    SCOPED_TRACE(links);
    MemoryFiles files;
    files.files[kFile] = {kSample};
    files.files[kFile].links = links;
    ProfileStore store(files);
    store.WriteString("Window", "Top", "1", kFile);
    EXPECT_EQ(files.calls.back(), (links > 1 ? "rewrite " : "replace ") + std::string(kFile));
    EXPECT_EQ(files.files[kFile].bytes, "[Window]\r\nTop=1\r\n; kept\r\nLeft=750\r\n");
  }
}

std::string Utf16(const std::string& ascii, bool big = false) {
  std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) bytes += big ? std::string(1, '\0') + c : std::string(1, c) + '\0';
  return bytes;
}

// A file saved as "Unicode" or "Unicode big endian": read in UTF-16, the new section written in
// UTF-16 in the file's byte order, every other byte as it was.
TEST(ProfileStore, Utf16File_IsReadAndEditedInItsOwnEncoding) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    MemoryFiles files;
    files.files[kFile].bytes = Utf16("[FTimer]\r\nF1=45\r\nF2=\"x\"\r\n", big);
    ProfileStore store(files);
    EXPECT_EQ(Read(store, "FTimer", "F1", "DEF"), "45");
    EXPECT_EQ(Read(store, "ftimer", "F2", "DEF"), "x");
    EXPECT_EQ(Read(store, "FTimer", "F3", "DEF"), "DEF");
    store.WriteString("Window", "Top", "0", kFile);
    store.WriteString("Window", "Front", "True", kFile);
    EXPECT_EQ(files.files[kFile].bytes,
              Utf16("[FTimer]\r\nF1=45\r\nF2=\"x\"\r\n[Window]\r\nTop=0\r\nFront=True\r\n", big));
    // The same value again changes no byte, so the file is not replaced.
    files.calls.clear();
    store.WriteString("Window", "Top", "0", kFile);
    EXPECT_NE(files.calls.back(), "replace Sorvane.ini");
  }
}

// UTF-16 files as other programs leave them: without a mark (`cmd /u`), with the mark doubled,
// with a stray last byte. Each is read and edited in UTF-16, every byte it had kept in order.
TEST(ProfileStore, Utf16FileInAnyShape_IsReadAndEditedKeepingEveryByte) {
  const auto withoutMark = [](const std::string& ascii, bool big) {
    return Utf16(ascii, big).substr(2);
  };
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"no mark, little-endian", withoutMark("[FTimer]\r\nF1=45\r\n", false),
       withoutMark("[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\n", false)},
      {"no mark, big-endian", withoutMark("[FTimer]\r\nF1=45\r\n", true),
       withoutMark("[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\n", true)},
      {"a doubled mark", "\xFF\xFE" + Utf16("[FTimer]\r\nF1=45\r\n"),
       "\xFF\xFE" + Utf16("[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\n")},
      {"an odd last byte", Utf16("[FTimer]\r\nF1=45\r\n") + "\r",
       Utf16("[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\n") + "\r"},
      {"no mark and an odd last byte",
       withoutMark("[FTimer]\r\nF1=45\r\n", true) + std::string(1, '\0'),
       withoutMark("[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\n", true) + std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    files.files[kFile].bytes = c.before;
    ProfileStore store(files);
    EXPECT_EQ(Read(store, "FTimer", "F1", "DEF"), "45");
    store.WriteString("Window", "Top", "0", kFile);
    EXPECT_EQ(files.files[kFile].bytes, c.after);
    EXPECT_EQ(Read(store, "Window", "Top", "DEF"), "0");
  }
}

// Without a mark, a first line of no ASCII whose characters hold a byte 0x0D or 0x0A (」 is
// U+300D, 上 U+4E0A): read in UTF-16 and kept so, its line end found unit by unit.
TEST(ProfileStore, Utf16FileWithoutMarkAndAFirstLineOfOthers_IsKeptInUtf16) {
  const auto units = [](const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  std::u16string limits;
  for (int i = 0; i < 32; ++i) limits += u"上限";
  for (const std::u16string& first : {std::u16string(u"「設定」"), limits}) {
    MemoryFiles files;
    files.files[kFile].bytes = units(first + u"\r\n[FTimer]\r\nF1=45\r\n");
    ProfileStore store(files);
    EXPECT_EQ(Read(store, "FTimer", "F1", "DEF"), "45");
    store.WriteString("Window", "Top", "0", kFile);
    EXPECT_EQ(files.files[kFile].bytes,
              units(first + u"\r\n[FTimer]\r\nF1=45\r\n[Window]\r\nTop=0\r\n"));
  }
}

// The file's own line end wins; only a file that has none takes the system's.
TEST(ProfileStore, NewLines_TakeTheFilesLineEndOrTheSystems) {
  const struct {
    const char* name;
    std::optional<std::string> before;
    std::string after;
  } cases[] = {
      {"a new file", std::nullopt, "[Window]\r\nTop=1\r\n"},
      {"an empty file", "", "[Window]\r\nTop=1\r\n"},
      {"an empty UTF-16 file", Utf16(""), Utf16("[Window]\r\nTop=1\r\n")},
      {"a file with LF", "[FTimer]\nF1=1\n", "[FTimer]\nF1=1\n[Window]\nTop=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    if (c.before) files.files[kFile].bytes = *c.before;
    ProfileStore store(files, nullptr, "\r\n");
    store.WriteString("Window", "Top", "1", kFile);
    EXPECT_EQ(files.files[kFile].bytes, c.after);
  }
}

// An error of the file layer (a folder that cannot be reached) ends the read or the write: the
// settings module's warning box shows it, and nothing is written.
TEST(ProfileStore, FileLayerError_IsReportedAndNothingIsWritten) {
  fakes::Rig rig;
  MemoryFiles files;
  files.files["D:\\Tools\\Sorvane.ini"].unreachable = true;
  ProfileStore store(files);
  Mod_IniFile::Attach({&store, &rig.box, &rig.app});
  Mod_IniFile::InitIniPath();
  std::wstring section = L"FTimer", key = L"F1", def = L"DEF", file;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"");
  std::wstring value = L"1";
  Mod_IniFile::WriteIni(section, key, value, file);
  EXPECT_EQ(rig.box.shown, (std::vector<std::wstring>{L"folder not there", L"folder not there"}));
  EXPECT_EQ(files.calls.back(), "read D:\\Tools\\Sorvane.ini");
  Mod_IniFile::Attach({});
}

// The narrow name of the settings file may have lost characters the narrow encoding lacks; the
// store reaches the file by the wide path it stands for. Any other name is taken as it reads.
TEST(ProfileStore, SettingsFileNamedByItsNarrowForm_IsReachedByItsWidePath) {
  fakes::Rig rig;
  rig.app.path = L"C:\\\u30BF\u30A4\u30DE\u30FC";
  MemoryFiles files;
  ProfileStore store(files, &Mod_IniFile::IniPath);
  Mod_IniFile::Attach({&store, &rig.box, &rig.app});
  Mod_IniFile::InitIniPath();
  std::wstring section = L"FTimer", key = L"F1", def, file;
  (void)Mod_IniFile::ReadIni(section, key, def, file);
  EXPECT_EQ(Read(store, "FTimer", "F1", "", "C:\\????\\Other.ini"), "");
  EXPECT_EQ(files.readPaths,
            (std::vector<std::wstring>{L"C:\\\u30BF\u30A4\u30DE\u30FC\\Sorvane.ini",
                                       L"C:\\????\\Other.ini"}));
  EXPECT_TRUE(rig.box.shown.empty());
  Mod_IniFile::Attach({});
}

}  // namespace
}  // namespace sorvane
