// Where the Windows program's settings file lives: beside the executable, or in the user's folder
// for a copy with the mark.
#include "settings/SettingsPlace.h"

#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "settings/Mod_IniFile.h"

using fakes::Rig;
using sorvane::PlaceSettings;
using sorvane::SettingsPlace;

TEST(SettingsPlace, TheMarkAndAKnownUserFolder_SendTheFileThereWithTheOneBesideAsDefaults) {
  struct Case {
    const wchar_t* exeFolder;
    const wchar_t* exeName;
    bool marked;
    const wchar_t* userData;
    const wchar_t* folder;
    const wchar_t* file;
    const wchar_t* defaults;
  } cases[] = {
      {L"D:\\Tools", L"Sorvane", false, L"C:\\Users\\ann\\AppData\\Roaming", L"D:\\Tools",
       L"D:\\Tools\\Sorvane.ini", L""},
      {L"C:\\Program Files\\Sorvane", L"Sorvane", true, L"C:\\Users\\ann\\AppData\\Roaming",
       L"C:\\Users\\ann\\AppData\\Roaming\\Sorvane",
       L"C:\\Users\\ann\\AppData\\Roaming\\Sorvane\\Sorvane.ini",
       L"C:\\Program Files\\Sorvane\\Sorvane.ini"},
      // The file follows the executable's name; the folder is the program's whatever that is.
      {L"C:\\Program Files\\Sorvane", L"Timers", true, L"C:\\Users\\ann\\AppData\\Roaming",
       L"C:\\Users\\ann\\AppData\\Roaming\\Sorvane",
       L"C:\\Users\\ann\\AppData\\Roaming\\Sorvane\\Timers.ini",
       L"C:\\Program Files\\Sorvane\\Timers.ini"},
      // Roots keep their own separator.
      {L"D:\\", L"Sorvane", true, L"E:\\", L"E:\\Sorvane", L"E:\\Sorvane\\Sorvane.ini",
       L"D:\\Sorvane.ini"},
      // A user folder the system cannot name leaves the file beside the executable.
      {L"C:\\Program Files\\Sorvane", L"Sorvane", true, L"", L"C:\\Program Files\\Sorvane",
       L"C:\\Program Files\\Sorvane\\Sorvane.ini", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "marked " << c.marked << ", exe " << c.exeName);
    Rig rig;
    rig.app.path = c.exeFolder;
    rig.app.exeName = c.exeName;
    const SettingsPlace place = PlaceSettings(rig.app, c.marked, c.userData);
    EXPECT_EQ(place.folder, c.folder);
    EXPECT_EQ(place.file, c.file);
    EXPECT_EQ(place.defaults, c.defaults);
    EXPECT_EQ(place.perUser, *c.defaults != L'\0');
    // The settings module names the same file from the placed folder: the file the file layer
    // takes as the user's is the one every read and write goes to.
    const sorvane::PlacedAppInfo placed(rig.app, place.folder);
    Mod_IniFile::Attach({&rig.store, &rig.box, &placed});
    Mod_IniFile::InitIniPath();
    EXPECT_EQ(Mod_IniFile::IniPath, place.file);
    EXPECT_EQ(placed.Title(), rig.app.Title());
  }
}
