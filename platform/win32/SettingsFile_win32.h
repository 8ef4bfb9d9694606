// The settings file on Windows: read whole, replaced whole so that no reader ever sees half a
// file, and locked against other copies of the program. Paths are in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/UniqueHandle_win32.h"
#include "settings/SettingsFiles.h"

namespace sorvane::win32 {

class SettingsFiles final : public ISettingsFiles {
 public:
  // How long a write waits for another copy of the program to finish its own writes. A copy
  // stuck in front of a message box must not keep this one from saving at all.
  static constexpr DWORD kLockWaitMs = 3000;

  // `lockWaitMs`: how long Lock waits for another copy that holds the file.
  explicit SettingsFiles(DWORD lockWaitMs = kLockWaitMs) : lockWaitMs_(lockWaitMs) {}
  SettingsFiles(const SettingsFiles&) = delete;
  SettingsFiles& operator=(const SettingsFiles&) = delete;

  // The ANSI code page.
  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  // `path` itself: a link is refused by MayReplace rather than followed.
  const char* WriteTarget(const char* path) override;
  // A mutex named after the file, whatever the letter case or slashes of its path. A mutex
  // abandoned by a copy that ended without releasing it is taken over.
  bool Lock(const char* path) override;
  FileSnapshot Read(const char* path) override;
  // Not a file marked read-only to keep its values, nor a link (a reparse point), which the
  // move would get round or replace by a plain file.
  bool MayReplace(const char* path, const FileSnapshot& original) override;
  // Through a temporary file in the same folder, moved over `path`; the file keeps its hidden
  // and system attributes. A temporary file left behind by a killed write is deleted once it is
  // ten minutes old.
  bool Replace(const char* path, std::string_view bytes, const FileSnapshot& original) override;

 private:
  DWORD lockWaitMs_;
  std::string lockedPath_;
  HeldMutex lock_;
};

}  // namespace sorvane::win32
