// The program's own path, folders of paths, and paths in the long form the system takes.
#include "platform/win32/Path_win32.h"

#include <windows.h>

#include "platform/win32/Failure_win32.h"

namespace sorvane::win32 {

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw Failure("The program cannot find its own file.");
    // A full buffer means the path may have been cut.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring FolderOf(const std::wstring& fullPath) {
  const std::size_t slash = fullPath.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"";
  std::wstring folder = fullPath.substr(0, slash);
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

std::wstring SystemPath(const std::wstring& path) {
  const bool plain = path.size() < 3 || path.find(L'/') != std::wstring::npos;
  const bool drive = !plain && path[1] == L':' && path[2] == L'\\';
  const bool share =
      !plain && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.';
  std::wstring name = drive ? L"\\\\?\\" : share ? L"\\\\?\\UNC" : L"";
  name += path.c_str() + (share ? 1 : 0);
  return name;
}

}  // namespace sorvane::win32
