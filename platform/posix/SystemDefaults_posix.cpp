// The user's folder of a copy installed for every user, and the system's defaults file bounded
// before it stands in for the user's.
#include "platform/posix/SystemDefaults_posix.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/Utf8_posix.h"

namespace sorvane::posix {
namespace {

// Private to the user, as the base directory rules ask of a configuration folder made for them.
constexpr mode_t kFolderMode = 0700;

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool UserFolder::Exists() const { return IsFolder(path_); }

// Each missing folder from the top down: the configuration folder itself may be missing in a
// fresh home. One that cannot be made shows at the replacement, which then fails.
bool UserFolder::Make() {
  for (std::size_t slash = path_.find('/', 1);; slash = path_.find('/', slash + 1)) {
    const std::string folder = path_.substr(0, slash);
    if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path_);
}

// The folder is a member made after the base, which only keeps a reference to it until then.
SystemDefaults::SystemDefaults(ISettingsFiles& files, const SettingsLocation& location)
    : UserFileStandIn(files, folder_, location.perUser, DecodePath(location.file),
                      DecodePath(location.defaults), UserTarget::LinkTarget),
      folder_(location.folder) {}

FileSnapshot SystemDefaults::ReadDefaults(const std::wstring& defaults) {
  // A defaults file far larger than any settings file is no settings file: it is not read, let
  // alone copied into every user's folder.
  struct stat info {};
  const std::string defaultsName = EncodePath(defaults);
  if (stat(defaultsName.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size > kMaxDefaultsBytes) {
    NotUsed(defaults, L": it is larger than 64 KiB, more than any settings file holds.");
    FileSnapshot none;
    none.state = FileState::Missing;
    return none;
  }
  FileSnapshot read = Files().Read(defaults);
  if (read.state == FileState::Read && read.bytes.size() > kMaxDefaultsBytes) {
    read.state = FileState::Unreadable;
  }
  if (read.state == FileState::Unreadable) NotUsed(defaults, L": it cannot be read.");
  return read;
}

void SystemDefaults::NotUsed(const std::wstring& defaults, const wchar_t* why) {
  if (defaultsTold_) return;
  defaultsTold_ = true;
  notice_ = L"The system's default settings in " + defaults + L" were not used" + why +
            L"\nThe program starts with its own defaults instead.";
}

std::wstring SystemDefaults::TakeNotice() {
  std::wstring notice = Files().TakeNotice();
  if (notice.empty()) notice.swap(notice_);
  return notice;
}

}  // namespace sorvane::posix
