// The user's own settings folder of a marked copy, and the file beside the executable standing in
// until the user has a file there.
#include "platform/win32/UserSettings_win32.h"

#include <windows.h>

#include "platform/win32/Path_win32.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {
namespace {

// SHGetFolderPathW's CSIDL_APPDATA and SHGFP_TYPE_CURRENT, without shell32's headers.
constexpr int kRoamingAppData = 0x001a;
constexpr DWORD kCurrentPath = 0;
using FolderPathEntry = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The user's roaming application-data folder; empty when the system names none. shell32 is
// loaded only for a marked copy, so that every other start maps no more libraries than before;
// it is one of the system's known libraries, which the loader takes from the system folder
// alone, never from the program's.
std::wstring RoamingAppData() {
  const UniqueModule shell(LoadLibraryW(L"shell32.dll"));
  if (!shell) return L"";
  const auto entry = reinterpret_cast<FolderPathEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(shell.Get(), "SHGetFolderPathW")));
  wchar_t folder[MAX_PATH] = {};
  if (entry == nullptr || entry(nullptr, kRoamingAppData, nullptr, kCurrentPath, folder) != S_OK) {
    return L"";
  }
  return folder;
}

}  // namespace

SettingsPlace LocateSettings(const IAppInfo& app) {
  const bool marked = Exists(JoinPath(app.Path(), kPerUserMark, L'\\'));
  return PlaceSettings(app, marked, marked ? RoamingAppData() : L"");
}

UserSettings::UserSettings(ISettingsFiles& files, const SettingsPlace& place)
    : files_(files),
      perUser_(place.perUser),
      userFolder_(place.folder),
      userFile_(place.file),
      defaults_(place.defaults) {}

bool UserSettings::IsUsers(const std::wstring& path) const {
  return perUser_ && (path == userFile_ || (!userTarget_.empty() && path == userTarget_));
}

// Each missing folder from the top down: the application-data folder itself may be missing in
// a profile never used before. One that cannot be made shows at the replacement, which then
// fails.
bool UserSettings::MakeUserFolder() const {
  for (std::size_t slash = userFolder_.find(L'\\', 3);;
       slash = userFolder_.find(L'\\', slash + 1)) {
    const std::wstring folder = userFolder_.substr(0, slash);
    if (!IsFolder(folder)) (void)CreateDirectoryW(SystemPath(folder).c_str(), nullptr);
    if (slash == std::wstring::npos) break;
  }
  return IsFolder(userFolder_);
}

const std::wstring* UserSettings::WriteTarget(const std::wstring& path) {
  const std::wstring* target = files_.WriteTarget(path);
  if (perUser_ && path == userFile_ && target != nullptr) userTarget_ = *target;
  return target;
}

bool UserSettings::Lock(const std::wstring& path) {
  if (IsUsers(path)) (void)MakeUserFolder();
  return files_.Lock(path);
}

FileSnapshot UserSettings::Read(const std::wstring& path) {
  if (!IsUsers(path)) return files_.Read(path);
  standingIn_ = false;
  // A user folder that is not there yet is the usual first run, nothing to warn about: the
  // file layer, which would report a folder it cannot reach, is not asked.
  FileSnapshot own;
  own.state = FileState::Missing;
  if (IsFolder(userFolder_)) own = files_.Read(path);
  if (own.state != FileState::Missing || defaults_.empty()) return own;
  FileSnapshot defaults = files_.Read(defaults_);
  if (defaults.state != FileState::Read) return own;
  standingIn_ = true;
  defaults.attributes = 0;
  defaults.links = 1;
  return defaults;
}

bool UserSettings::MayReplace(const std::wstring& path, const FileSnapshot& original) {
  if (IsUsers(path) && standingIn_) return true;
  return files_.MayReplace(path, original);
}

WriteResult UserSettings::Replace(const std::wstring& path, std::string_view bytes,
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

}  // namespace sorvane::win32
