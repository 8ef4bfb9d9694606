// The settings file on Windows: read whole, replaced whole so that no reader ever sees half a
// file, and locked against other copies of the program. Paths are wide, of any length.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/UniqueHandle_win32.h"
#include "settings/SettingsFilesPort.h"

namespace sorvane::win32 {

class SettingsFiles final : public ISettingsFiles {
 public:
  // A copy stuck in front of a message box must not keep this one from saving at all.
  static constexpr DWORD kLockWaitMs = kSettingsLockWaitMs;
  // The line end of a file that has none yet: CRLF, as the profile calls write it and as Notepad
  // before Windows 10 1809 needs it to show lines at all.
  static constexpr std::string_view kNewLineEnd = "\r\n";

  // `lockWaitMs`: how long Lock waits for another copy that holds the file.
  explicit SettingsFiles(DWORD lockWaitMs = kLockWaitMs) : lockWaitMs_(lockWaitMs) {}
  SettingsFiles(const SettingsFiles&) = delete;
  SettingsFiles& operator=(const SettingsFiles&) = delete;

  // The ANSI code page: the file's text, whatever its path.
  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  // `path` itself, in the form the file calls take it: a link is refused by MayReplace rather
  // than followed. The later calls of a write are given that form.
  const std::wstring* WriteTarget(const std::wstring& path) override;
  // A mutex named after the file, whatever the letter case or slashes of its path. A mutex
  // abandoned by a copy that ended without releasing it is taken over.
  bool Lock(const std::wstring& path) override;
  // A file whose folder, drive or share is not there throws the first time, and is missing from
  // then on. A sharing or lock violation (another program holds the file) makes it busy. A
  // file's hard links count as its links.
  FileSnapshot Read(const std::wstring& path) override;
  void Pause(int milliseconds) override;
  // Not a file marked read-only to keep its values, nor a link (a reparse point), which the
  // move would get round or replace by a plain file.
  bool MayReplace(const std::wstring& path, const FileSnapshot& original) override;
  // Through a temporary file in the same folder, moved over `path`; the file keeps its hidden
  // and system attributes. A temporary file left behind by a killed write, of the shape only the
  // program gives its copies (".<name>.sorvane-tmp-<32 hex digits>"), is deleted once it is ten
  // minutes old (not one dated in the future), and no other file.
  // Busy when another program holds the file open without letting it be deleted.
  WriteResult Replace(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;
  // Through a handle of the file's own, its bytes as they are now kept first in a backup copy
  // ".<name>.<hex>.bak" beside it; the file keeps its attributes. Busy when another program
  // holds the file open for writing.
  WriteResult Rewrite(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;

 private:
  DWORD lockWaitMs_;
  std::wstring target_;
  std::wstring readName_;
  bool unreachableReported_ = false;
  std::wstring lockedPath_;
  HeldMutex lock_;
};

}  // namespace sorvane::win32
