// The settings file as each system keeps it: the few file operations the settings store needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// How long a copy waits for another copy's lock on the settings file before it writes anyway.
constexpr int kSettingsLockWaitMs = 3000;
// A temporary copy of the settings file left behind by a write that was killed is cleared away
// by a later write once it is this old, never sooner: a younger one may be another copy's write
// in progress.
constexpr int kStaleCopySeconds = 600;

// How long the store keeps trying a file that another program holds open (a backup, a sync
// client, a virus scanner, an editor that locks what it opens) before it gives up on it for the
// run, and how long it lets pass between two tries.
constexpr int kSettingsBusyWaitMs = 2000;
constexpr int kSettingsBusyRetryMs = 100;

enum class FileState { Read, Missing, Busy, Unreadable };

// What a write did. Busy: another program holds the file, and a later try may get through.
enum class WriteResult { Written, Busy, Failed };

// What a read found. Missing is only "no such file or folder". Busy: another program holds the
// file against reading, which may pass (Windows: a sharing or lock violation; Linux: EAGAIN,
// EINTR). A folder, a device, a file that may not be read or a failed read are Unreadable.
struct FileSnapshot {
  FileState state = FileState::Unreadable;
  std::string bytes;
  // What a replacement carries over to the new copy, in the system's own terms: on Linux the
  // permission bits, owner and group; on Windows the attributes (owner and group unused).
  std::uint32_t attributes = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // How many names the file has (hard links); 1 for a file read with one, or none read.
  std::uint32_t links = 1;
};

class ISettingsFiles {
 public:
  // The file's narrow form of a wide text (Linux: UTF-8; Windows: the ANSI code page); what the
  // encoding cannot hold is replaced. A conversion that cannot be made at all throws.
  virtual std::string ToNarrow(const std::wstring& text) = 0;
  // The wide form of the file's narrow text; bytes that do not decode become U+FFFD.
  virtual std::wstring ToWide(const std::string& text) = 0;
  // Paths are the program's wide texts, which each system turns into its own file names.
  // The file a write through `path` lands in (through links on Linux), valid until the next call
  // and while `path` lives; null when a write may land nowhere.
  virtual const std::wstring* WriteTarget(const std::wstring& path) = 0;
  // Holds a lock for `path` against other copies of the program, from now until this object
  // goes or locks another file; a second call for the same file keeps the lock it has. Waits a
  // while for a copy that holds it, then gives up: false, and the write goes ahead all the same.
  virtual bool Lock(const std::wstring& path) = 0;
  // The whole file. A folder the user can mend (one that is not there, on Windows) may be
  // reported once by an error, for the settings module's warning box; every later read finds
  // the file missing.
  virtual FileSnapshot Read(const std::wstring& path) = 0;
  // Lets `milliseconds` pass, while the store waits for a file that another program holds.
  virtual void Pause(int milliseconds) = 0;
  // Whether the file just read may be replaced: not when the user made it read-only, nor (on
  // Windows) when it is a link that a replacement would turn into a plain file.
  virtual bool MayReplace(const std::wstring& path, const FileSnapshot& original) = 0;
  // Replaces `path` with `bytes` at once, so that a reader never sees half a file; `original`
  // is the read it replaces (state Missing: a new file). On failure the file is as it was.
  virtual WriteResult Replace(const std::wstring& path, std::string_view bytes,
                              const FileSnapshot& original) = 0;
  // Writes `bytes` into the file `original` read, in place, so that each of its names (hard
  // links) shows them. The old bytes go to a journal beside it first, on disk before the file is
  // touched and removed once the new bytes are whole on disk: a write cut short leaves the
  // journal behind, and the next Read of the file puts the old bytes back before it reads. On
  // failure the file holds its old bytes again.
  virtual WriteResult Rewrite(const std::wstring& path, std::string_view bytes,
                              const FileSnapshot& original) = 0;
  // What the file layer did on its own that the user must hear of, once: a file put back after a
  // write cut short. Empty when there is nothing; taken, it is empty until the next.
  virtual std::wstring TakeNotice() = 0;

 protected:
  // Each main owns its file layer by value; nothing is deleted through this interface.
  ~ISettingsFiles() = default;
};

// What the user is told once a file layer has put back a write cut short (TakeNotice), with the
// file named as the user knows it; the same words on both systems.
inline std::wstring CutWriteNotice(const std::wstring& shownPath) {
  return L"The settings file " + shownPath +
         L" was being written when the program was stopped, and the write was not finished."
         L"\nIts content from before that write has been put back.";
}

}  // namespace sorvane
