// Application facts from /proc: where the running executable lies, and what it is called.
#include "platform/posix/AppInfo_posix.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/Utf8_posix.h"

namespace sorvane::posix {
namespace {

// The running executable's full path, or nothing when the system does not say: /proc is not
// mounted, or the path is longer than the kernel gives out (more than a page, reached through
// relative paths).
std::optional<std::string> ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      if (path.empty() || path.front() != '/') return std::nullopt;
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

void SplitExecutablePath(const std::string& full, std::string& folder, std::string& baseName) {
  const std::size_t slash = full.rfind('/');
  const std::string file = full.substr(slash + 1);
  folder = slash == 0 ? "/" : full.substr(0, slash);
  // "Sorvane.bin" is Sorvane; a name that only begins with a dot keeps it.
  const std::size_t dot = file.rfind('.');
  baseName = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

AppInfo::AppInfo() {
  const std::optional<std::string> executable = ExecutablePath();
  if (!executable) return;
  std::string baseName;
  SplitExecutablePath(*executable, folder_, baseName);
  // The settings path goes back to these very bytes when it is opened, whatever they are.
  path_ = DecodePath(folder_);
  exeName_ = DecodePath(baseName);
}

std::int16_t AppInfo::Major() const { return SORVANE_VERSION_MAJOR; }
std::int16_t AppInfo::Minor() const { return SORVANE_VERSION_MINOR; }

}  // namespace sorvane::posix
