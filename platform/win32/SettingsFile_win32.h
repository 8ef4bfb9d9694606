// The settings file on Windows: read whole, replaced whole so that no reader ever sees half a
// file, and locked against other copies of the program. Paths are wide, of any length.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/UniqueHandle_win32.h"
#include "settings/SettingsFilesPort.h"

namespace sorvane::win32 {

// A test's hook at each step of an in-place write: "journal being written", "journal written",
// "new bytes written" (before the file is cut to their length), "file written" (before the
// journal goes). It may end the write there as a kill would (by throwing), or return true to
// make the step fail as a failed write would. Null in the program.
inline bool (*settingsFaultPoint)(const char* step) = nullptr;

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
  // The file `path` reaches, in the form the file calls take it: through the symbolic links the
  // system follows as it opens the file (a Unix symbolic link under Wine, which shows no
  // reparse point; a symbolic link of NTFS), as the final name of an open handle gives it, so
  // that a write lands in the link's target and the link stays a link; `path` itself where it
  // reaches no file yet. A reparse point left at the end (a cloud placeholder) is refused by
  // MayReplace. The later calls of a write are given that form.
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
  // Through a handle of the file's own, journaled: its bytes as they are now go first to the
  // journal ".<name>.sorvane-journal" beside it (written as a temporary copy and moved, so the
  // journal is there only whole), then the new bytes, then the journal goes; the file keeps its
  // attributes. A journal left by a write cut short is put back by the next Read before it
  // reads the file, once; the write finding one is busy, as it is when another program holds
  // the file open for writing.
  WriteResult Rewrite(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;
  std::wstring TakeNotice() override;

 private:
  // `path` in the file calls' form; `shown`, as the program names it.
  void PutBackCutWrite(const std::wstring& path, const std::wstring& shown);

  DWORD lockWaitMs_;
  std::wstring target_;
  std::wstring notice_;
  std::wstring readName_;
  bool unreachableReported_ = false;
  std::wstring lockedPath_;
  HeldMutex lock_;
};

}  // namespace sorvane::win32
