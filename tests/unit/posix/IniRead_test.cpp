// Reading the settings file through the Linux profile store: what the file itself brings (its
// bytes whole, or nothing when it cannot be read). The text rules are tested on strings.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/posix/OrdinaryUser.h"
#include "tests/unit/posix/PosixProfileStore.h"
#include "tests/unit/posix/TempFolder.h"

namespace sorvane {
namespace {

using namespace std::string_literals;

constexpr char kDefault[] = "DEF";

std::string ReadKey(const std::string& file, const char* section, const char* key,
                    std::uint32_t size = 256, const char* def = kDefault) {
  PosixProfileStore store;
  std::vector<char> buffer(size + 1, '#');
  store.GetString(section, key, def, buffer.data(), size, file.c_str());
  return std::string(buffer.data());
}

TEST(IniStore, ReadNulInValue_CopiesEveryByteAndEndsWithNul) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  test::TempFolder::Write(file, "[A]\nk=ab\0cd\n"s);
  PosixProfileStore store;
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  store.GetString("A", "k", kDefault, buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(std::string(buffer, 7), "ab\0cd\0#"s);
}

// A UNIX socket bound at `path`, left there when the descriptor goes.
void BindSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  (void)close(fd);
}

// The default a read gives from a file the store gives up on, which says so once: the first read
// throws its warning, the next gives the default without one.
std::string ReadGivenUp(const std::string& file) {
  PosixProfileStore store;
  char buffer[8] = "#######";
  EXPECT_THROW(store.GetString("A", "k", kDefault, buffer, sizeof buffer, file.c_str()),
               SettingsWarning);
  EXPECT_STREQ(buffer, kDefault);
  std::memset(buffer, '#', sizeof buffer - 1);
  store.GetString("A", "k", kDefault, buffer, sizeof buffer, file.c_str());
  return buffer;
}

// Each in a folder that is there: a file that is not there says nothing (each read has a store
// of its own), one that is there but cannot be read is given up with one warning. A folder that
// cannot be reached is SettingsFolder_test's.
TEST(IniStore, ReadWhatCannotBeRead_GivesTheDefault) {
  test::TempFolder folder;
  const std::string file = folder / "Sorvane.ini";
  ASSERT_EQ(symlink("nowhere.ini", (folder / "dangling.ini").c_str()), 0);
  ASSERT_EQ(mkdir((folder / "folder.ini").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((folder / "fifo.ini").c_str(), 0644), 0);
  BindSocket(folder / "socket.ini");

  EXPECT_EQ(ReadKey(folder / "missing.ini", "A", "k"), kDefault);
  EXPECT_EQ(ReadKey(folder / "dangling.ini", "A", "k"), kDefault);
  EXPECT_EQ(ReadGivenUp(folder / "socket.ini"), kDefault) << "a socket is no folder gone";
  EXPECT_EQ(ReadGivenUp(folder / "folder.ini"), kDefault);
  EXPECT_EQ(ReadGivenUp(folder / "fifo.ini"), kDefault) << "a FIFO must not block";
}

// Root reads a file whatever its permission bits, so the case is run as an ordinary user.
TEST(IniStore, ReadFileWithoutReadPermission_GivesTheDefault) {
  test::AsOrdinaryUser([] {
    test::TempFolder folder;
    const std::string file = folder / "Sorvane.ini";
    test::TempFolder::Write(file, "[A]\nk=1\n");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    EXPECT_EQ(ReadGivenUp(file), kDefault);
  });
}

TEST(IniStore, ReadWithoutAFileName_GivesTheDefault) {
  PosixProfileStore store;
  char buffer[8] = "#######";
  store.GetString("A", "k", kDefault, buffer, sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, kDefault);
}

}  // namespace
}  // namespace sorvane
