// The settings store's rules over an in-memory file layer: which reads and writes reach the file,
// and in what order, whatever system the file lives on.
#include <gtest/gtest.h>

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
};

// Files by path, links from one path to another, and a journal of every call the store makes:
// "target a", "lock a", "read a", "may-replace a", "replace a".
class MemoryFiles : public ISettingsFiles {
 public:
  std::string ToNarrow(const std::wstring& text) override {
    calls.push_back("narrow");
    if (failConversion) throw std::runtime_error("no such character");
    return fakes::Narrow(text);
  }
  std::wstring ToWide(const std::string& text) override {
    calls.push_back("wide");
    if (failConversion) throw std::runtime_error("no such character");
    return std::wstring(text.begin(), text.end());
  }
  const char* WriteTarget(const char* path) override {
    calls.push_back(std::string("target ") + path);
    const auto link = links.find(path);
    if (link == links.end()) return path;
    return link->second ? link->second->c_str() : nullptr;
  }
  bool Lock(const char* path) override {
    calls.push_back(std::string("lock ") + path);
    return true;
  }
  FileSnapshot Read(const char* path) override {
    calls.push_back(std::string("read ") + path);
    FileSnapshot snapshot;
    const auto file = files.find(path);
    if (file == files.end()) {
      snapshot.state = FileState::Missing;
    } else if (!file->second.unreadable) {
      snapshot.state = FileState::Read;
      snapshot.bytes = file->second.bytes;
      snapshot.attributes = file->second.attributes;
    }
    return snapshot;
  }
  bool MayReplace(const char* path, const FileSnapshot&) override {
    calls.push_back(std::string("may-replace ") + path);
    return !files.at(path).readOnly;
  }
  bool Replace(const char* path, std::string_view bytes, const FileSnapshot& original) override {
    calls.push_back(std::string("replace ") + path);
    replacedOriginal = original;
    if (failReplace) return false;
    files[path].bytes = std::string(bytes);
    return true;
  }

  std::map<std::string, MemoryFile> files;
  // nullopt: a link that leads nowhere a write may land.
  std::map<std::string, std::optional<std::string>> links;
  std::vector<std::string> calls;
  std::optional<FileSnapshot> replacedOriginal;
  bool failConversion = false;
  bool failReplace = false;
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
      {"an unreadable file", MemoryFile{kSample, true}, "Window", "Top", "DEF"},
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
      {"an unreadable file is never replaced",
       MemoryFile{kSample, true},
       "Top",
       "1",
       {"read Sorvane.ini"}},
      {"a read-only file is left alone",
       MemoryFile{kSample, false, true},
       "Top",
       "1",
       {"read Sorvane.ini", "may-replace Sorvane.ini"}},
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
  store.WriteString("Window", "Top", "1", kFile);
  EXPECT_EQ(files.calls, std::vector<std::string>{"target Sorvane.ini"});
  EXPECT_TRUE(files.files.empty());
}

TEST(ProfileStore, FailingReplace_LeavesTheFileAsItWasAndTheNextWriteTriesAgain) {
  MemoryFiles files;
  files.files[kFile].bytes = kSample;
  ProfileStore store(files);
  files.failReplace = true;
  store.WriteString("Window", "Top", "1", kFile);
  EXPECT_EQ(files.files[kFile].bytes, kSample);
  EXPECT_EQ(Read(store, "Window", "Top", "DEF"), "900");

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
  EXPECT_EQ(files.calls, (std::vector<std::string>{"narrow", "wide"}));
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
  for (const std::string& call : files.calls) EXPECT_EQ(call, "narrow");
  Mod_IniFile::Attach({});
}

}  // namespace
}  // namespace sorvane
