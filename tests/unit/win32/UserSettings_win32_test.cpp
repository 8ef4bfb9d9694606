// The settings files of a copy with the mark, on real files: the file beside the executable
// standing in for the user's missing one, and the user's folder made at the first write.
#include "platform/win32/UserSettings_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "FileBytes_win32.h"
#include "platform/win32/SettingsFile_win32.h"
#include "settings/ProfileStore.h"

namespace sorvane::win32 {
namespace {

std::string Read(const std::string& path) {
  return ReadAll(Opened(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

void Write(const std::string& path, const std::string& bytes) {
  const UniqueKernelObject file = Opened(CreateFileA(
      path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file) << path;
  DWORD written = 0;
  EXPECT_TRUE(
      WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// A program's folder and a user's application-data folder (not made: a profile never used) in
// a fresh folder of the temporary folder, and the files of a marked copy over them.
class MarkedCopy : public testing::Test {
 protected:
  void SetUp() override {
    static unsigned counter = 0;
    char base[MAX_PATH];
    root_.assign(base, GetTempPathA(MAX_PATH, base));
    if (!root_.empty() && root_.back() != '\\') root_ += '\\';
    root_ +=
        "sorvane-marked-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(exeFolder().c_str(), nullptr));
    place_.folder = Wide(userFolder());
    place_.file = Wide(userFile());
    place_.perUser = true;
    place_.defaults = Wide(defaults());
    user_.emplace(files_, place_);
    store_.emplace(*user_, nullptr, SettingsFiles::kNewLineEnd);
  }
  void TearDown() override {
    (void)SetFileAttributesA(defaults().c_str(), FILE_ATTRIBUTE_NORMAL);
    for (const std::string& file : {defaults(), userFile()}) (void)DeleteFileA(file.c_str());
    for (const std::string& folder : {userFolder(), root_ + "\\Roaming", exeFolder(), root_}) {
      (void)RemoveDirectoryA(folder.c_str());
    }
  }

  std::string exeFolder() const { return root_ + "\\Program"; }
  std::string defaults() const { return exeFolder() + "\\Sorvane.ini"; }
  std::string userFolder() const { return root_ + "\\Roaming\\Sorvane"; }
  std::string userFile() const { return userFolder() + "\\Sorvane.ini"; }

  std::string Get(const char* section, const char* key) {
    char buffer[256] = {};
    store_->GetString(section, key, "-", buffer, sizeof buffer, userFile().c_str());
    return buffer;
  }
  void Set(const char* section, const char* key, const char* value) {
    store_->WriteString(section, key, value, userFile().c_str());
  }

  std::string root_;
  SettingsPlace place_;
  SettingsFiles files_;
  std::optional<UserSettings> user_;
  std::optional<ProfileStore> store_;
};

TEST_F(MarkedCopy, TheFileBesideStandsInAndTheFirstWriteMakesTheUsersFromIt) {
  const std::string sample = "[FTimer]\r\nF1=10\r\n; sample\r\n";
  Write(defaults(), sample);
  // As an administrator leaves it in Program Files: not to be written by users.
  ASSERT_TRUE(SetFileAttributesA(defaults().c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(Get("FTimer", "F1"), "10");
  EXPECT_EQ(GetFileAttributesA(userFolder().c_str()), INVALID_FILE_ATTRIBUTES);
  Set("Window", "Top", "900");
  EXPECT_EQ(Read(userFile()), sample + "[Window]\r\nTop=900\r\n");
  EXPECT_EQ(GetFileAttributesA(userFile().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Read(defaults()), sample);

  // From now on the user's own file is read and written, edits included.
  Write(userFile(), "[FTimer]\r\nF1=25\r\n[Window]\r\nTop=900\r\n");
  EXPECT_EQ(Get("FTimer", "F1"), "25");
  Set("Window", "Top", "1200");
  EXPECT_EQ(Read(userFile()), "[FTimer]\r\nF1=25\r\n[Window]\r\nTop=1200\r\n");
  EXPECT_EQ(Read(defaults()), sample);
}

TEST_F(MarkedCopy, WithNothingBesideTheUsersFileStartsEmpty) {
  EXPECT_EQ(Get("FTimer", "F1"), "-");
  Set("Window", "Left", "750");
  EXPECT_EQ(Read(userFile()), "[Window]\r\nLeft=750\r\n");
  EXPECT_EQ(GetFileAttributesA(defaults().c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace sorvane::win32
