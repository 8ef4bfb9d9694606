// The settings file's bytes on Windows: read whole, and replaced whole so that no reader ever sees
// half a file.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace sorvane::win32 {

enum class FileState { Read, Missing, Unreadable };

// What a read found. Missing is only "no such file or folder"; a folder, a device, a file that
// may not be read or a failed read are Unreadable.
struct FileSnapshot {
  FileState state = FileState::Unreadable;
  std::string bytes;
  DWORD attributes = 0;
};

// `path` in the ANSI code page.
FileSnapshot ReadSettingsFile(const char* path);

// Replaces `path` with `bytes` through a temporary file in the same folder, moved over it. The
// file keeps its hidden and system attributes. On any failure the original stays as it was, the
// temporary file is deleted and false comes back.
bool ReplaceSettingsFile(const std::string& path, std::string_view bytes,
                         const FileSnapshot& original);

}  // namespace sorvane::win32
