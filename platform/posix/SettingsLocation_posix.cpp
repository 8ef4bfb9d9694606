// The settings location rule of the Linux program, over the environment and the file system.
#include "platform/posix/SettingsLocation_posix.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/posix/Utf8_posix.h"

namespace sorvane::posix {
namespace {

// The password database's entries are at most this long on any common system.
constexpr std::size_t kPasswdBufferSize = 16384;

bool Absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

// `folder` and `name` with one '/' between them, as the settings module joins the folder it is
// given with the file's name: "/" and "/a/" keep their own slash.
std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder with no slash at its end, but "/" itself.
std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> HomeOfUser() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(kPasswdBufferSize);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      entry.pw_dir == nullptr) {
    return std::nullopt;
  }
  return std::string(entry.pw_dir);
}

}  // namespace

SettingsLocation LocateSettings(const std::string& exeFolder, const std::string& baseName,
                                const SettingsSystem& system) {
  const std::string fileName = baseName + ".ini";
  SettingsLocation location;
  const std::string beside = Join(exeFolder, fileName);
  if (system.exists(beside) || !system.exists(Join(exeFolder, kPerUserMark))) {
    location.folder = exeFolder;
    location.file = beside;
    return location;
  }

  std::optional<std::string> config = system.variable("XDG_CONFIG_HOME");
  if (!Absolute(config)) {
    const std::optional<std::string> home = system.variable("HOME");
    if (!Absolute(home)) return location;
    config = Join(Trimmed(*home), ".config");
  }
  location.folder = Join(Trimmed(*config), kConfigFolder);
  location.file = Join(location.folder, fileName);
  location.perUser = true;
  if (system.exists(location.file)) return location;

  std::optional<std::string> dirs = system.variable("XDG_CONFIG_DIRS");
  if (!dirs || dirs->empty()) dirs = "/etc/xdg";
  const std::string systemName = std::string(kConfigFolder) + "/" + fileName;
  for (std::size_t start = 0; start <= dirs->size();) {
    std::size_t end = dirs->find(':', start);
    if (end == std::string::npos) end = dirs->size();
    const std::optional<std::string> dir = dirs->substr(start, end - start);
    if (Absolute(dir) && system.exists(Join(Trimmed(*dir), systemName))) {
      location.defaults = Join(Trimmed(*dir), systemName);
      break;
    }
    start = end + 1;
  }
  return location;
}

SettingsSystem RunningSystem() {
  SettingsSystem system;
  system.variable = [](const char* name) {
    std::optional<std::string> value = Variable(name);
    if (std::string(name) == "HOME" && !Absolute(value)) value = HomeOfUser();
    return value;
  };
  system.exists = [](const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
  };
  return system;
}

}  // namespace sorvane::posix
