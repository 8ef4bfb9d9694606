// Where the Linux program keeps its settings, and the system's defaults standing in for the
// user's file until the first write makes it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/posix/SettingsFile_posix.h"
#include "platform/posix/SettingsLocation_posix.h"
#include "platform/posix/SystemDefaults_posix.h"
#include "platform/posix/Utf8_posix.h"
#include "settings/ProfileStore.h"
#include "tests/unit/posix/OrdinaryUser.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

constexpr char kExe[] = "/opt/timers";
constexpr char kMark[] = "/opt/timers/settings-per-user";

struct LocationCase {
  const char* name;
  std::map<std::string, std::string> variables;  // the set ones
  std::set<std::string> present;
  const char* baseName;
  const char* file;
  bool perUser;
  const char* defaults;
};

const LocationCase kLocationCases[] = {
    {"FileBeside_IsUsedEvenInAPerUserCopy",
     {{"XDG_CONFIG_HOME", "/cfg"}},
     {kMark, "/opt/timers/Sorvane.ini", "/etc/xdg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/opt/timers/Sorvane.ini",
     false,
     ""},
    {"NoFileNoMark_StaysBesideTheExecutable",
     {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}},
     {"/etc/xdg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/opt/timers/Sorvane.ini",
     false,
     ""},
    {"ConfigHomeSet_IsTheUsersFolder",
     {{"XDG_CONFIG_HOME", "/cfg/"}, {"HOME", "/home/u"}},
     {kMark},
     "Sorvane",
     "/cfg/sorvane/Sorvane.ini",
     true,
     ""},
    {"ConfigHomeUnset_IsHomeDotConfig",
     {{"HOME", "/home/u/"}},
     {kMark, "/etc/xdg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     "/etc/xdg/sorvane/Sorvane.ini"},
    {"ConfigHomeEmpty_IsHomeDotConfig",
     {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}},
     {kMark},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     ""},
    {"ConfigHomeRelative_IsHomeDotConfig",
     {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}},
     {kMark, "cfg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     ""},
    {"NoAbsoluteHome_NoFile",
     {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "home"}},
     {kMark},
     "Sorvane",
     "",
     false,
     ""},
    {"RenamedExecutable_NamesBothFiles",
     {{"HOME", "/home/u"}},
     {kMark, "/etc/xdg/sorvane/Timers.ini", "/etc/xdg/sorvane/Sorvane.ini"},
     "Timers",
     "/home/u/.config/sorvane/Timers.ini",
     true,
     "/etc/xdg/sorvane/Timers.ini"},
    {"SystemFileInSecondConfigDir_IsTheDefaults",
     {{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "/first:/second/"}},
     {kMark, "/first/sorvane", "/second/sorvane/Sorvane.ini", "/etc/xdg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     "/second/sorvane/Sorvane.ini"},
    {"RelativeAndEmptyConfigDirs_AreSkipped",
     {{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "rel::/abs"}},
     {kMark, "rel/sorvane/Sorvane.ini", "/sorvane/Sorvane.ini", "/abs/sorvane/Sorvane.ini"},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     "/abs/sorvane/Sorvane.ini"},
    {"OnlyRelativeConfigDirs_NoDefaults",
     {{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "etc/xdg"}},
     {kMark, "etc/xdg/sorvane/Sorvane.ini", "/etc/xdg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     ""},
    {"ConfigDirsEmpty_IsEtcXdg",
     {{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", ""}},
     {kMark, "/etc/xdg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     "/etc/xdg/sorvane/Sorvane.ini"},
    {"UsersFileExists_NoDefaults",
     {{"HOME", "/home/u"}},
     {kMark, "/home/u/.config/sorvane/Sorvane.ini", "/etc/xdg/sorvane/Sorvane.ini"},
     "Sorvane",
     "/home/u/.config/sorvane/Sorvane.ini",
     true,
     ""},
};

// The case's name alone in the test's listing.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class SettingsLocationTable : public testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocationTable, Locates) {
  const LocationCase& c = GetParam();
  posix::SettingsSystem system;
  system.variable = [&c](const char* name) -> std::optional<std::string> {
    const auto found = c.variables.find(name);
    if (found == c.variables.end()) return std::nullopt;
    return found->second;
  };
  system.exists = [&c](const std::string& path) { return c.present.count(path) == 1; };
  const posix::SettingsLocation location = posix::LocateSettings(kExe, c.baseName, system);
  EXPECT_EQ(location.file, c.file);
  EXPECT_EQ(location.perUser, c.perUser);
  EXPECT_EQ(location.defaults, c.defaults);
  // The settings module names the file as its folder, a '/', the base name and ".ini".
  if (*c.file != '\0') {
    EXPECT_EQ(location.folder + "/" + c.baseName + ".ini", location.file);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLocationTable, testing::ValuesIn(kLocationCases),
                         [](const testing::TestParamInfo<LocationCase>& param) {
                           return std::string(param.param.name);
                         });

constexpr char kDefaults[] = "; durations for everyone\n[FTimer]\nF1=10\nF2=20\n";

// A user's home under a temporary folder, the system's defaults beside it, and the store the
// program builds over them.
class DefaultsRig {
 public:
  explicit DefaultsRig(bool withDefaults = true) {
    location_.folder = root_ / "home/.config/sorvane";
    location_.file = location_.folder + "/Sorvane.ini";
    location_.perUser = true;
    EXPECT_EQ(mkdir((root_ / "home").c_str(), 0755), 0);
    EXPECT_EQ(mkdir((root_ / "xdg").c_str(), 0755), 0);
    if (withDefaults) {
      location_.defaults = root_ / "xdg/Sorvane.ini";
      test::TempFolder::Write(location_.defaults, kDefaults);
      EXPECT_EQ(chmod(location_.defaults.c_str(), 0444), 0);
    }
  }

  std::string Get(const char* section, const char* key) {
    char buffer[256] = {};
    Store().GetString(section, key, "none", buffer, sizeof buffer, location_.file.c_str());
    return buffer;
  }
  void Write(const char* section, const char* key, const char* value) {
    Store().WriteString(section, key, value, location_.file.c_str());
  }
  const std::string& Root() const { return root_.Path(); }
  const posix::SettingsLocation& Location() const { return location_; }

 private:
  ProfileStore& Store() {
    if (!store_) {
      defaults_ = std::make_unique<posix::SystemDefaults>(files_, location_);
      path_ = DecodePath(location_.file);
      store_ = std::make_unique<ProfileStore>(*defaults_, &path_);
    }
    return *store_;
  }

  test::TempFolder root_;
  posix::SettingsLocation location_;
  posix::SettingsFiles files_;
  std::unique_ptr<posix::SystemDefaults> defaults_;
  std::wstring path_;
  std::unique_ptr<ProfileStore> store_;
};

TEST(SystemDefaults, NoUserFile_ReadsTheDefaultsAndMakesNothing) {
  DefaultsRig rig;
  EXPECT_EQ(rig.Get("FTimer", "F2"), "20");
  EXPECT_EQ(rig.Get("Window", "Top"), "none");
  EXPECT_EQ(test::TempFolder::Names(rig.Root() + "/home"), std::set<std::string>{});
}

TEST(SystemDefaults, FirstWrite_MakesTheUsersFileOfTheDefaultsAndItsOwnLines) {
  DefaultsRig rig;
  rig.Write("Window", "Top", "900");
  rig.Write("Window", "Left", "750");
  const std::string& file = rig.Location().file;
  EXPECT_EQ(test::TempFolder::Read(file), std::string(kDefaults) + "[Window]\nTop=900\nLeft=750\n");
  // The folders made are the user's alone; the file is a new one of the user's, not a copy of
  // the system file's read-only bits.
  EXPECT_EQ(test::StatOf(rig.Root() + "/home/.config").st_mode & 07777, 0700u);
  EXPECT_EQ(test::StatOf(rig.Location().folder).st_mode & 07777, 0700u);
  EXPECT_NE(test::StatOf(file).st_mode & 0200, 0u);
  EXPECT_EQ(test::TempFolder::Read(rig.Location().defaults), kDefaults);
  EXPECT_EQ(test::TempFolder::Names(rig.Root() + "/xdg"), std::set<std::string>{"Sorvane.ini"});
  EXPECT_EQ(test::TempFolder::Names(rig.Location().folder), std::set<std::string>{"Sorvane.ini"});
}

TEST(SystemDefaults, UsersFile_IsReadAndWrittenAndTheDefaultsIgnored) {
  DefaultsRig rig;
  ASSERT_EQ(mkdir((rig.Root() + "/home/.config").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(rig.Location().folder.c_str(), 0755), 0);
  test::TempFolder::Write(rig.Location().file, "[FTimer]\nF1=5\n");
  EXPECT_EQ(rig.Get("FTimer", "F1"), "5");
  EXPECT_EQ(rig.Get("FTimer", "F2"), "none");
  rig.Write("Window", "Top", "1");
  EXPECT_EQ(test::TempFolder::Read(rig.Location().file), "[FTimer]\nF1=5\n[Window]\nTop=1\n");
  EXPECT_EQ(test::StatOf(rig.Location().folder).st_mode & 07777, 0755u);
  EXPECT_EQ(test::TempFolder::Read(rig.Location().defaults), kDefaults);
}

TEST(SystemDefaults, NoDefaults_FirstWriteMakesAFileOfItsOwnLines) {
  DefaultsRig rig(false);
  EXPECT_EQ(rig.Get("FTimer", "F1"), "none");
  rig.Write("Window", "Top", "15");
  EXPECT_EQ(test::TempFolder::Read(rig.Location().file), "[Window]\nTop=15\n");
}

// The user's folder that cannot be made (mkdir fails with ENOTDIR or EACCES): nothing is made
// anywhere, and the write says so, once.
TEST(SystemDefaults, UserFolderThatCannotBeMade_SavesNothingAnywhereAndSaysSo) {
  const struct {
    const char* name;
    std::function<void(const std::string& home)> make;
  } cases[] = {
      {"a file where the configuration folder should be",
       [](const std::string& home) { test::TempFolder::Write(home + "/.config", ""); }},
      {"a link to nothing there",
       [](const std::string& home) { ASSERT_EQ(symlink("gone", (home + "/.config").c_str()), 0); }},
      {"a home the user may not write",
       [](const std::string& home) { ASSERT_EQ(chmod(home.c_str(), 0555), 0); }},
  };
  test::AsOrdinaryUser([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      DefaultsRig rig;
      const std::string home = rig.Root() + "/home";
      c.make(home);
      EXPECT_EQ(rig.Get("FTimer", "F1"), "10");
      EXPECT_THROW(rig.Write("Window", "Top", "900"), SettingsWarning);
      EXPECT_NO_THROW(rig.Write("Window", "Left", "750"));
      (void)chmod(home.c_str(), 0755);
      EXPECT_EQ(test::TempFolder::Names(home).count("sorvane"), 0u);
      struct stat info {};
      EXPECT_FALSE(stat((home + "/.config/sorvane").c_str(), &info) == 0);
      EXPECT_EQ(test::TempFolder::Read(rig.Location().defaults), kDefaults);
      EXPECT_EQ(test::TempFolder::Names(rig.Root() + "/xdg"), std::set<std::string>{"Sorvane.ini"});
    }
  });
}

// A defaults file larger than any settings file (a 50 MB binary put there by mistake) is not
// used, and said once; the user's file is then made of the program's own lines alone. One of
// 64 KiB is still used.
TEST(SystemDefaults, DefaultsFileTooLarge_IsNotUsedAndSaidOnce) {
  const struct {
    const char* name;
    off_t size;
    bool used;
  } cases[] = {
      {"64 KiB", 64 * 1024, true},
      {"one byte more", 64 * 1024 + 1, false},
      {"50 MB", 50 * 1000 * 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultsRig rig;
    const std::string& defaults = rig.Location().defaults;
    ASSERT_EQ(chmod(defaults.c_str(), 0644), 0);
    // The lines, then a comment as long as the size asks.
    std::string bytes = kDefaults;
    bytes += ";" + std::string(static_cast<std::size_t>(c.size) - bytes.size() - 2, ' ') + "\n";
    test::TempFolder::Write(defaults, bytes);
    std::wstring told;
    try {
      rig.Get("FTimer", "F1");
    } catch (const SettingsWarning& warning) {
      told = warning.Text();
    }
    if (c.used) {
      EXPECT_EQ(told, L"");
      EXPECT_EQ(rig.Get("FTimer", "F1"), "10");
      continue;
    }
    EXPECT_EQ(told, L"The system's default settings in " + DecodePath(defaults) +
                        L" were not used: it is larger than 64 KiB, more than any settings file "
                        L"holds.\nThe program starts with its own defaults instead.");
    EXPECT_EQ(rig.Get("FTimer", "F1"), "none");
    rig.Write("Window", "Top", "900");
    EXPECT_EQ(test::TempFolder::Read(rig.Location().file), "[Window]\nTop=900\n");
  }
}

TEST(SystemDefaults, UsersFileRemovedWhileRunning_TheDefaultsStandInAgain) {
  DefaultsRig rig;
  rig.Write("Window", "Top", "900");
  ASSERT_EQ(unlink(rig.Location().file.c_str()), 0);
  EXPECT_EQ(rig.Get("FTimer", "F1"), "10");
  rig.Write("Window", "Left", "750");
  EXPECT_EQ(test::TempFolder::Read(rig.Location().file),
            std::string(kDefaults) + "[Window]\nLeft=750\n");
}

}  // namespace
}  // namespace sorvane
