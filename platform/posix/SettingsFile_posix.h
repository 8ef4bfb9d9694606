// The settings file on Linux: read whole, replaced whole so that a reader never sees half a file,
// written through symbolic links, and locked against other copies of the program.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/UniqueHandle_posix.h"
#include "settings/SettingsFilesPort.h"

namespace sorvane::posix {

// A test's hook at each step of an in-place write: "journal being written", "journal written",
// "new bytes written" (before the file is cut to their length), "file written" (before the
// journal goes). It may end the process there, as a kill would, or return true to make the
// step fail as a failed write would. Null in the program.
inline bool (*settingsFaultPoint)(const char* step) = nullptr;

// A test's hook for the open of each read: a nonzero error makes the open fail with it, as
// storage that went away makes it fail (EIO, ENODEV, ...). Null in the program.
inline int (*settingsOpenError)() = nullptr;

class SettingsFiles final : public ISettingsFiles {
 public:
  SettingsFiles() = default;
  SettingsFiles(const SettingsFiles&) = delete;
  SettingsFiles& operator=(const SettingsFiles&) = delete;

  // UTF-8; U+DC80..U+DCFF, the path's bytes that are not UTF-8, go back to those bytes.
  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  // Paths are named in UTF-8. Symbolic links followed to their last target, which may not exist
  // yet, so that the link stays a link. Null for a loop of links, a link that cannot be read, or
  // a target whose name is no UTF-8 (its wide form would name another file).
  const std::wstring* WriteTarget(const std::wstring& path) override;
  // The lock is the settings folder's (flock on the folder itself), so it also covers the
  // temporary copies beside the file.
  bool Lock(const std::wstring& path) override;
  // A folder that cannot be reached (not there any more, no folder, or on storage that has gone:
  // a drive pulled out, a network mount gone stale) throws once, for the settings module's
  // warning box; every later read finds the file missing. A file that is only missing, in a
  // folder that is there, is missing and says nothing.
  // A lease or a mandatory lock of another program (EAGAIN) and a signal (EINTR) make the file
  // busy. A file's hard links count as its links.
  FileSnapshot Read(const std::wstring& path) override;
  void Pause(int milliseconds) override;
  // Not when the user may not write the file: the rename through the folder must not get round
  // a file made read-only to keep its values.
  bool MayReplace(const std::wstring& path, const FileSnapshot& original) override;
  // Through a temporary file in the same folder, renamed over `path` (no link). A file that was
  // read keeps its permission bits and, where allowed, its owner; a new one is created as any
  // file is (0666 less the umask). A temporary file left behind by a killed write, of the shape
  // only the program gives its copies (".<name>.sorvane-tmp-<32 hex digits>"), is removed once
  // it is ten minutes old, and no other file.
  WriteResult Replace(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;
  // Through the file's own descriptor, journaled: its bytes as they are now go first to the
  // journal ".<name>.sorvane-journal" beside it (written as a temporary copy and renamed, so the
  // journal is there only whole), then the new bytes, then the journal goes. The permission bits
  // and owner stay the file's own. A journal left by a write cut short is put back by the next
  // Read before it reads the file, once; the write finding one is busy.
  WriteResult Rewrite(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;
  std::wstring TakeNotice() override;

 private:
  void PutBackCutWrite(const std::wstring& path);

  std::wstring target_;
  std::wstring notice_;
  UniqueFd lock_;
  bool lockHeld_ = false;
  std::string lockedFolder_;
  bool unreachableReported_ = false;
};

}  // namespace sorvane::posix
