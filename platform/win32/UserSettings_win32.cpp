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

bool UserFolder::Exists() const { return IsFolder(path_); }

// Each missing folder from the top down: the application-data folder itself may be missing in
// a profile never used before. One that cannot be made shows at the replacement, which then
// fails.
bool UserFolder::Make() {
  for (std::size_t slash = path_.find(L'\\', 3);; slash = path_.find(L'\\', slash + 1)) {
    const std::wstring folder = path_.substr(0, slash);
    if (!IsFolder(folder)) (void)CreateDirectoryW(SystemPath(folder).c_str(), nullptr);
    if (slash == std::wstring::npos) break;
  }
  return IsFolder(path_);
}

// The folder is a member made after the base, which only keeps a reference to it until then.
UserSettings::UserSettings(ISettingsFiles& files, const SettingsPlace& place)
    : UserFileStandIn(files, folder_, place.perUser, place.file, place.defaults,
                      UserTarget::SystemForm),
      folder_(place.folder) {}

FileSnapshot UserSettings::ReadDefaults(const std::wstring& defaults) {
  FileSnapshot read = Files().Read(defaults);
  if (read.state == FileState::Read) read.attributes = 0;
  return read;
}

}  // namespace sorvane::win32
