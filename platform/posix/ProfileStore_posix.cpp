// The Linux profile store: the shared INI text rules over the file calls of SettingsFile_posix.
#include "platform/posix/ProfileStore_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/ini/IniText.h"
#include "platform/posix/SettingsFile_posix.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane {
namespace {

// How long a write waits for another copy of the program to finish its own writes. A copy
// stuck in front of a message box must not keep this one from saving at all.
constexpr int kLockWaitMs = 3000;
constexpr int kLockRetryMs = 10;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

PosixProfileStore::~PosixProfileStore() {
  if (lock_ >= 0) (void)close(lock_);
}

void PosixProfileStore::LockFolderOf(const std::string& file) {
  const std::string folder = FolderOf(file);
  if (lock_ >= 0 && folder == lockedFolder_) return;
  if (lock_ >= 0) (void)close(lock_);
  lock_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  lockedFolder_ = folder;
  if (lock_ < 0) return;
  for (int waited = 0; flock(lock_, LOCK_EX | LOCK_NB) != 0; waited += kLockRetryMs) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMs) return;
    const timespec pause{0, kLockRetryMs * 1000000L};
    (void)nanosleep(&pause, nullptr);
  }
}

std::string PosixProfileStore::ToNarrow(const std::wstring& text) { return EncodeUtf8(text); }

std::wstring PosixProfileStore::ToWide(const std::string& text) { return DecodeUtf8(text); }

void PosixProfileStore::GetString(const char* section, const char* key, const char* def,
                                  char* buffer, std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return;
  FileSnapshot snapshot;
  if (section != nullptr && key != nullptr && file != nullptr) snapshot = ReadSettingsFile(file);
  IniCopyValue(snapshot.state == FileState::Read ? &snapshot.bytes : nullptr, section, key, def,
               buffer, size);
}

void PosixProfileStore::WriteString(const char* section, const char* key, const char* value,
                                    const char* file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return;
  // Through a symbolic link the link's last target is replaced, so the link stays a link.
  std::optional<std::string> target = FinalLinkTarget(file);
  if (!target) return;
  LockFolderOf(*target);
  FileSnapshot original = ReadSettingsFile(*target);
  // A file that exists but could not be read is never replaced: its lines would be lost.
  if (original.state == FileState::Unreadable) return;
  // Nor one the user may not write: the rename through the folder must not get round a file
  // made read-only to keep its values.
  if (original.state == FileState::Read &&
      faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
    return;
  }
  std::optional<std::string> changed = IniWithValue(original.bytes, section, key, value);
  if (!changed) return;
  if (original.state == FileState::Read && *changed == original.bytes) return;
  (void)ReplaceSettingsFile(*target, *changed, original);
}

}  // namespace sorvane
