// Texts through the settings module and the rows, the same on both builds: wchar_t is 32 bits on
// Linux and 16 on Windows, where a character outside the Basic Multilingual Plane is a surrogate
// pair, and the store's narrow text takes one byte or several a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/Fakes.h"
#include "settings/Mod_IniFile.h"

using fakes::Rig;

namespace {

const std::wstring kSmile = L"\U0001F600";  // four bytes in UTF-8
const std::string kSmileUtf8 = "\xF0\x9F\x98\x80";

std::wstring Repeat(const std::wstring& text, int times) {
  std::wstring out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace

TEST(WideText, PathRule_TakesNamesOutsideTheBasicPlaneWhole) {
  struct Case {
    std::wstring dir, exe;
    wchar_t separator;
    std::wstring path;
    std::string narrowPath;  // as a UTF-8 store is handed it
  } cases[] = {
      {L"D:\\" + kSmile, L"Sorvane", L'\\', L"D:\\" + kSmile + L"\\Sorvane.ini",
       "D:\\" + kSmileUtf8 + "\\Sorvane.ini"},
      {L"D:\\" + kSmile + L"\\", kSmile, L'\\', L"D:\\" + kSmile + L"\\" + kSmile + L".ini",
       "D:\\" + kSmileUtf8 + "\\" + kSmileUtf8 + ".ini"},
      {L"/home/" + kSmile, L"Sorvane", L'/', L"/home/" + kSmile + L"/Sorvane.ini",
       "/home/" + kSmileUtf8 + "/Sorvane.ini"},
      {kSmile, L"Sorvane", L'/', kSmile + L"/Sorvane.ini", kSmileUtf8 + "/Sorvane.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fakes::Narrow(c.path));
    Rig rig;
    rig.store.utf8 = true;
    rig.app.path = c.dir;
    rig.app.exeName = c.exe;
    rig.app.separator = c.separator;
    Mod_IniFile::InitIniPath();
    EXPECT_EQ(Mod_IniFile::IniPath, c.path);
    std::wstring section = L"FTimer", key = L"F1", def, file;
    (void)Mod_IniFile::ReadIni(section, key, def, file);
    EXPECT_EQ(rig.store.lastFile, c.narrowPath);
    EXPECT_EQ(file, c.path);
  }
}

// The read buffer holds 255 bytes of the store's narrow text and its NUL, whatever characters
// they make up: never 255 wchar_t units (a surrogate pair is two) nor 255 characters.
TEST(WideText, Read_CutsLongValuesAndDefaultsAt255NarrowBytes) {
  struct Case {
    const char* name;
    bool utf8;
    std::wstring stored;
    std::wstring read;
  } cases[] = {
      {"Latin-1, a byte each", false, Repeat(L"\u00E9", 300), Repeat(L"\u00E9", 255)},
      {"Latin-1, a '?' each", false, Repeat(kSmile, 300), Repeat(L"?", 255)},
      {"three bytes each", true, Repeat(L"\u3042", 100), Repeat(L"\u3042", 85)},
      {"four bytes each, the last cut through", true, Repeat(kSmile, 100),
       Repeat(kSmile, 63) + L"\uFFFD"},
      {"a character ending at the 255th byte stays whole", true, Repeat(L"x", 251) + kSmile + L"x",
       Repeat(L"x", 251) + kSmile},
      {"a character cut after its first byte", true, Repeat(L"x", 254) + kSmile,
       Repeat(L"x", 254) + L"\uFFFD"},
      {"255 bytes exactly", true, Repeat(kSmile, 63) + L"abc", Repeat(kSmile, 63) + L"abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.store.utf8 = c.utf8;
    Mod_IniFile::InitIniPath();
    rig.Set("FTimer", "F1", rig.store.ToNarrow(c.stored));
    std::wstring section = L"FTimer", key = L"F1", def, file;
    EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), c.read);
    std::wstring missing = L"F13", longDefault = c.stored;
    EXPECT_EQ(Mod_IniFile::ReadIni(section, missing, longDefault, file), c.read);
    EXPECT_EQ(rig.store.lastSize, 256u);
  }
}

// Every text crosses the store in its narrow form and comes back as the store reads it; a
// character outside the Basic Multilingual Plane is one character in either build.
TEST(WideText, Arguments_ComeBackAsTheStoreReadsThem) {
  struct Case {
    const char* name;
    bool utf8;
    std::wstring key, value;
    std::wstring keyAfter, valueAfter;
    std::string stored, journal;
  } cases[] = {
      {"Latin-1 has no emoji", false, L"T" + kSmile + L"p", L"v" + kSmile, L"T?p", L"v?", "v?",
       "write Window/T?p=v?"},
      {"Latin-1 letters", false, L"T\u00E9p", L"v\u00E9", L"T\u00E9p", L"v\u00E9", "v\xE9",
       "write Window/T\xE9p=v\xE9"},
      {"UTF-8 holds everything", true, L"T" + kSmile + L"p", L"v" + kSmile + L"\u3044",
       L"T" + kSmile + L"p", L"v" + kSmile + L"\u3044", "v" + kSmileUtf8 + "\xE3\x81\x84",
       "write Window/T" + kSmileUtf8 + "p=v" + kSmileUtf8 + "\xE3\x81\x84"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.store.utf8 = c.utf8;
    Mod_IniFile::InitIniPath();
    std::wstring section = L"Window", key = c.key, value = c.value, file;
    Mod_IniFile::WriteIni(section, key, value, file);
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_EQ(value, c.valueAfter);
    EXPECT_EQ(rig.journal.Matching("write"), std::vector<std::string>{c.journal});
    ASSERT_EQ(rig.store.data["Window"].size(), 1u);
    EXPECT_EQ(rig.store.data["Window"].begin()->second, c.stored);

    key = c.key;
    std::wstring def;
    EXPECT_EQ(Mod_IniFile::ReadIni(section, key, def, file), c.valueAfter);
    EXPECT_EQ(key, c.keyAfter);
  }
}

// A store's own description of a failure may hold bytes of its narrow form; the warning shows
// each byte as the character of that number.
TEST(WideText, FailureDescription_ShowsEachByteAsOneCharacter) {
  Rig rig;
  Mod_IniFile::InitIniPath();
  rig.store.failWrite =
      "\xC3\xA9"
      "chec \x82\xA0 \xFF.";
  std::wstring section = L"Window", key = L"Top", value = L"1", file;
  Mod_IniFile::WriteIni(section, key, value, file);
  ASSERT_EQ(rig.box.shown.size(), 1u);
  EXPECT_EQ(rig.box.shown[0], L"\u00C3\u00A9chec \u0082\u00A0 \u00FF.");
}

// The rows and the window state read texts outside the Basic Multilingual Plane as any other
// text that is not a number.
TEST(WideText, StartupReadsSettingsOutsideTheBasicPlane) {
  Rig rig;
  rig.store.utf8 = true;
  rig.Set("FTimer", "F1", "4" + kSmileUtf8);
  rig.Set("FTimer", "F2", kSmileUtf8 + "4");
  rig.Set("FTimer", "F3", " 7.5" + kSmileUtf8 + kSmileUtf8);
  rig.Set("Window", "Top", "1200" + kSmileUtf8);
  rig.Set("Window", "Left", kSmileUtf8);
  rig.Set("Window", "Front", kSmileUtf8);
  rig.form->Form_Load();
  EXPECT_EQ(rig.key[0]->Caption(), L"F1  (4s)");
  EXPECT_EQ(rig.key[1]->Caption(), L"F2  (0s)");
  EXPECT_EQ(rig.key[2]->Caption(), L"F3  (7.5s)");
  EXPECT_EQ(rig.window.top, 900) << "a position that is not a number is ignored";
  EXPECT_EQ(rig.window.left, 1500);
  EXPECT_TRUE(rig.front.Checked()) << "any text at all turns the in-front state on";
  EXPECT_TRUE(rig.box.shown.empty());
}
