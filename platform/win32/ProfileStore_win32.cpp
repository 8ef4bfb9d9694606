// The Windows settings store: the shared INI text rules over the file calls of SettingsFile_win32.
#include "platform/win32/ProfileStore_win32.h"

#include <windows.h>


#include "platform/ini/IniText.h"
#include "platform/win32/SettingsFile_win32.h"
#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {
namespace {

// How long a write waits for another copy of the program to finish its own writes. A copy
// stuck in front of a message box must not keep this one from saving at all.
constexpr DWORD kLockWaitMs = 3000;

// The mutex name for a settings file. File names on Windows do not heed ASCII letter case, nor
// which slash separates the folders, so neither changes the name.
std::string LockName(const char* file) {
  std::uint32_t hash = 2166136261u;
  for (const char* p = file; *p != '\0'; ++p) {
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/') c = '\\';
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  std::string name = "Local\\Sorvane-settings-";
  for (int shift = 28; shift >= 0; shift -= 4) name += "0123456789abcdef"[(hash >> shift) & 15];
  return name;
}

}  // namespace

ProfileStore::~ProfileStore() {
  if (lockHeld_) (void)ReleaseMutex(lock_.Get());
}

void ProfileStore::LockSettingsOf(const char* file) {
  if (lock_ && lockedFile_ == file) return;
  if (lockHeld_) (void)ReleaseMutex(lock_.Get());
  lockHeld_ = false;
  lockedFile_ = file;
  lock_.Reset(CreateMutexA(nullptr, FALSE, LockName(file).c_str()));
  if (!lock_) return;
  // An abandoned mutex is a copy that ended without releasing it: the lock is ours all the same.
  const DWORD waited = WaitForSingleObject(lock_.Get(), kLockWaitMs);
  lockHeld_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

std::string ProfileStore::ToNarrow(const std::wstring& text) { return AnsiFromWide(text); }

std::wstring ProfileStore::ToWide(const std::string& text) { return WideFromAnsi(text); }

void ProfileStore::GetString(const char* section, const char* key, const char* def, char* buffer,
                             std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return;
  FileSnapshot snapshot;
  if (section != nullptr && key != nullptr && file != nullptr) snapshot = ReadSettingsFile(file);
  IniCopyValue(snapshot.state == FileState::Read ? &snapshot.bytes : nullptr, section, key, def,
               buffer, size);
}

void ProfileStore::WriteString(const char* section, const char* key, const char* value,
                               const char* file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return;
  LockSettingsOf(file);
  const FileSnapshot original = ReadSettingsFile(file);
  // A file that exists but could not be read is never replaced: its lines would be lost.
  if (original.state == FileState::Unreadable) return;
  if (original.state == FileState::Read) {
    // Nor one marked read-only to keep its values, which the move would get round.
    if ((original.attributes & FILE_ATTRIBUTE_READONLY) != 0) return;
    // Nor a link: the move would put a plain file in its place.
    if ((GetFileAttributesA(file) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return;
  }
  const std::optional<std::string> changed = IniWithValue(original.bytes, section, key, value);
  if (!changed) return;
  if (original.state == FileState::Read && *changed == original.bytes) return;
  (void)ReplaceSettingsFile(file, *changed, original);
}

}  // namespace sorvane::win32
