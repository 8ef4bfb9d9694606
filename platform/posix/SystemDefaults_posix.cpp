// The system's defaults standing in for the user's missing settings file, and the user's folder
// made when it is first written.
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

SystemDefaults::SystemDefaults(ISettingsFiles& files, const SettingsLocation& location)
    : files_(files),
      perUser_(location.perUser),
      userFolder_(location.folder),
      userFile_(DecodePath(location.file)),
      defaults_(DecodePath(location.defaults)) {}

bool SystemDefaults::IsUsers(const std::wstring& path) const {
  return perUser_ && (path == userFile_ || (!userTarget_.empty() && path == userTarget_));
}

// Each missing folder from the top down: the configuration folder itself may be missing in a
// fresh home. One that cannot be made shows at the replacement, which then fails.
bool SystemDefaults::MakeUserFolder() const {
  for (std::size_t slash = userFolder_.find('/', 1);; slash = userFolder_.find('/', slash + 1)) {
    const std::string folder = userFolder_.substr(0, slash);
    if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(userFolder_);
}

const std::wstring* SystemDefaults::WriteTarget(const std::wstring& path) {
  const std::wstring* target = files_.WriteTarget(path);
  if (perUser_ && path == userFile_ && target != nullptr) userTarget_ = *target;
  return target;
}

bool SystemDefaults::Lock(const std::wstring& path) {
  if (IsUsers(path)) (void)MakeUserFolder();
  return files_.Lock(path);
}

FileSnapshot SystemDefaults::Read(const std::wstring& path) {
  if (!IsUsers(path)) return files_.Read(path);
  standingIn_ = false;
  // A user folder that is not there yet is the usual first run, nothing to warn about: the
  // file layer is not asked.
  FileSnapshot own;
  own.state = FileState::Missing;
  if (IsFolder(userFolder_) || path != userFile_) own = files_.Read(path);
  if (own.state != FileState::Missing || defaults_.empty()) return own;
  // A defaults file far larger than any settings file is no settings file: it is not read, let
  // alone copied into every user's folder.
  struct stat info {};
  const std::string defaultsName = EncodePath(defaults_);
  if (stat(defaultsName.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size > kMaxDefaultsBytes) {
    NotUsed(L": it is larger than 64 KiB, more than any settings file holds.");
    return own;
  }
  FileSnapshot defaults = files_.Read(defaults_);
  if (defaults.state == FileState::Read && defaults.bytes.size() > kMaxDefaultsBytes) {
    defaults.state = FileState::Unreadable;
  }
  if (defaults.state == FileState::Unreadable) NotUsed(L": it cannot be read.");
  if (defaults.state != FileState::Read) return own;
  standingIn_ = true;
  // The user's file is made new from these bytes, whatever names the system's file has.
  defaults.links = 1;
  return defaults;
}

void SystemDefaults::NotUsed(const wchar_t* why) {
  if (defaultsTold_) return;
  defaultsTold_ = true;
  notice_ = L"The system's default settings in " + defaults_ + L" were not used" + why +
            L"\nThe program starts with its own defaults instead.";
}

std::wstring SystemDefaults::TakeNotice() {
  std::wstring notice = files_.TakeNotice();
  if (notice.empty()) notice.swap(notice_);
  return notice;
}

bool SystemDefaults::MayReplace(const std::wstring& path, const FileSnapshot& original) {
  if (IsUsers(path) && standingIn_) return true;
  return files_.MayReplace(path, original);
}

WriteResult SystemDefaults::Replace(const std::wstring& path, std::string_view bytes,
                                    const FileSnapshot& original) {
  if (!IsUsers(path)) return files_.Replace(path, bytes, original);
  if (!MakeUserFolder()) return WriteResult::Failed;
  if (!standingIn_) return files_.Replace(path, bytes, original);
  FileSnapshot none;
  none.state = FileState::Missing;
  const WriteResult replaced = files_.Replace(path, bytes, none);
  if (replaced == WriteResult::Written) standingIn_ = false;
  return replaced;
}

}  // namespace sorvane::posix
