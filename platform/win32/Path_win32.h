// Paths on Windows: the program's own file and folder, and the form the file calls take a path in.
#pragma once

#include <string>

namespace sorvane::win32 {

// Full path of the running executable, however long.
std::wstring ExecutablePath();

// The folder of a full path: without its trailing backslash, except for a root such as D:\.
std::wstring FolderOf(const std::wstring& fullPath);

// The name the file calls and the library loader are given for `path`: an absolute path behind
// the \\?\ prefix, which lifts the limit of 260 characters on every version of Windows (a
// long-path-aware manifest lifts it only from Windows 10 1607 on, and only where a policy allows
// it). The prefix also turns off the system's tidying of the path, so only a path in the
// system's own full form takes it, as the program's own path is given: a drive or a share,
// backslashes alone. Any other path comes back as it is.
std::wstring SystemPath(const std::wstring& path);

}  // namespace sorvane::win32
