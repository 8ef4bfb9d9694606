// The settings module: path rule, reads, writes and the warning box on failure.
#include "settings/Mod_IniFile.h"

#include <gtest/gtest.h>

#include <new>

#include "fakes/Fakes.h"

using fakes::Rig;

TEST(Mod_IniFile, PathRule_PutsExactlyOneSeparatorBeforeTheName) {
  struct Case {
    const wchar_t* dir;
    const wchar_t* exe;
    wchar_t separator;
    const wchar_t* path;
  } cases[] = {
      {L"D:\\Tools", L"Sorvane", L'\\', L"D:\\Tools\\Sorvane.ini"},
      {L"D:\\", L"Sorvane", L'\\', L"D:\\Sorvane.ini"},
      {L"", L"Sorvane", L'\\', L"\\Sorvane.ini"},
      {L"C:\\Apps", L"Timer2", L'\\', L"C:\\Apps\\Timer2.ini"},
      {L"/home/ann/bin", L"Sorvane", L'/', L"/home/ann/bin/Sorvane.ini"},
      {L"/", L"Sorvane", L'/', L"/Sorvane.ini"},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.app.path = c.dir;
    rig.app.exeName = c.exe;
    rig.app.separator = c.separator;
    Mod_IniFile::InitIniPath();
    EXPECT_EQ(Mod_IniFile::IniPath, c.path);
  }
}

TEST(Mod_IniFile, Read_EmptyFileNameStandsForIniPathAndIsReplaced) {
  Rig rig;
  Mod_IniFile::InitIniPath();
  rig.Set("FTimer", "F3", "45s");
  std::wstring section = L"FTimer", key = L"F3", def, file;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"45s");
  EXPECT_EQ(file, L"D:\\Tools\\Sorvane.ini");
  EXPECT_EQ(rig.store.lastFile, "D:\\Tools\\Sorvane.ini");
  EXPECT_EQ(rig.store.lastSize, 256u);

  std::wstring other = L"E:\\other.ini";
  key = L"F9";
  def = L"dflt";
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, other), L"dflt");
  EXPECT_EQ(other, L"E:\\other.ini");
  EXPECT_EQ(rig.store.lastFile, "E:\\other.ini");
}

TEST(Mod_IniFile, Read_CutsLongValuesTo255Units) {
  Rig rig;
  Mod_IniFile::InitIniPath();
  rig.Set("FTimer", "F1", std::string(10000, '7'));
  std::wstring section = L"FTimer", key = L"F1", def, file;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), std::wstring(255, L'7'));
}

TEST(Mod_IniFile, Arguments_ComeBackInTheirConvertedForm) {
  Rig rig;
  Mod_IniFile::InitIniPath();
  std::wstring section = L"Window", key = L"T\u3042p", value = L"v\u3044", file;
  Mod_IniFile::WriteIni(section, key, value, file);
  EXPECT_EQ(key, L"T?p");
  EXPECT_EQ(value, L"v?");
  EXPECT_EQ(file, L"D:\\Tools\\Sorvane.ini");
}

TEST(Mod_IniFile, Failures_ShowOneWarningBoxEach_AndTheCallerGoesOn) {
  Rig rig;
  Mod_IniFile::InitIniPath();
  rig.Set("FTimer", "F1", "10");
  rig.store.failRead = "The settings file could not be read.";
  std::wstring section = L"FTimer", key = L"F1", def, file;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"");
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"");
  ASSERT_EQ(rig.box.shown.size(), 2u);
  EXPECT_EQ(rig.box.shown[0], L"The settings file could not be read.");
  EXPECT_EQ(rig.journal.Matching("message"),
            (std::vector<std::string>{"message 48 Sorvane", "message 48 Sorvane"}));

  rig.store.failWrite = "Disk gone.";
  std::wstring value = L"1";
  Mod_IniFile::WriteIni(section, key, value, file);
  EXPECT_EQ(rig.box.shown.back(), L"Disk gone.");

  rig.store.failRead = nullptr;
  rig.store.failConversion = true;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"");
  EXPECT_EQ(rig.box.shown.back(), L"conversion failed");
  EXPECT_EQ(rig.box.shown.size(), 4u);
}

namespace {

class OutOfMemoryStore : public fakes::FakeProfileStore {
 public:
  using FakeProfileStore::FakeProfileStore;
  std::string ToNarrow(const std::wstring&) override { throw std::bad_alloc(); }
};

}  // namespace

TEST(Mod_IniFile, OutOfMemory_IsReportedLikeAnyOtherFailure) {
  Rig rig;
  OutOfMemoryStore store(rig.journal);
  Mod_IniFile::Attach({&store, &rig.box, &rig.app});
  Mod_IniFile::InitIniPath();
  std::wstring section = L"FTimer", key = L"F1", def, file;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"");
  ASSERT_EQ(rig.box.shown.size(), 1u);
  EXPECT_EQ(rig.box.shown[0], L"Out of memory.");
}

namespace {

// A store that gives the settings file up, as it does for one another program holds: the read
// copies the default first, and the warning names the file in its wide form.
class GivingUpStore : public fakes::FakeProfileStore {
 public:
  using FakeProfileStore::FakeProfileStore;
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override {
    FakeProfileStore::GetString(section, key, def, buffer, size, file);
    throw sorvane::SettingsWarning(L"Not read from C:\\\u30BF\u30A4\u30DE\u30FC\\Sorvane.ini.");
  }
  void WriteString(const char*, const char*, const char*, const char*) override {
    throw sorvane::SettingsWarning(L"Not saved to C:\\\u30BF\u30A4\u30DE\u30FC\\Sorvane.ini.");
  }
};

}  // namespace

// A warning of the store is shown as it is written, whatever its characters, and the read goes
// on with what the store gave: the default, not the empty text of a failure.
TEST(Mod_IniFile, StoreThatGivesTheFileUp_IsShownAndTheReadGivesTheDefault) {
  Rig rig;
  GivingUpStore store(rig.journal);
  Mod_IniFile::Attach({&store, &rig.box, &rig.app});
  Mod_IniFile::InitIniPath();
  std::wstring section = L"FTimer", key = L"F1", def = L"dflt", file;
  EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), L"dflt");
  EXPECT_EQ(file, L"D:\\Tools\\Sorvane.ini");
  std::wstring value = L"1";
  Mod_IniFile::WriteIni(section, key, value, file);
  EXPECT_EQ(rig.box.shown, (std::vector<std::wstring>{
                               L"Not read from C:\\\u30BF\u30A4\u30DE\u30FC\\Sorvane.ini.",
                               L"Not saved to C:\\\u30BF\u30A4\u30DE\u30FC\\Sorvane.ini."}));
  EXPECT_EQ(rig.journal.Matching("message"),
            (std::vector<std::string>{"message 48 Sorvane", "message 48 Sorvane"}));
}

TEST(Mod_IniFile, FailedReadsAtStartup_CountAsEmpty) {
  Rig rig;
  rig.Set("Window", "Front", "True");
  rig.store.failRead = "broken";
  rig.form->Form_Load();
  EXPECT_EQ(rig.box.shown.size(), 15u);  // twelve durations, Top, Left, Front
  EXPECT_FALSE(rig.front.Checked());
  EXPECT_EQ(rig.key[4]->Caption(), L"F5  (0s)");
}
