// The settings store: which reads and writes reach the file, and in what order.
#include "settings/ProfileStore.h"

#include <optional>

#include "settings/IniText.h"

namespace sorvane {

std::string ProfileStore::ToNarrow(const std::wstring& text) { return files_.ToNarrow(text); }

std::wstring ProfileStore::ToWide(const std::string& text) { return files_.ToWide(text); }

void ProfileStore::GetString(const char* section, const char* key, const char* def, char* buffer,
                             std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return;
  FileSnapshot snapshot;
  if (section != nullptr && key != nullptr && file != nullptr) snapshot = files_.Read(file);
  IniCopyValue(snapshot.state == FileState::Read ? &snapshot.bytes : nullptr, section, key, def,
               buffer, size);
}

void ProfileStore::WriteString(const char* section, const char* key, const char* value,
                               const char* file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return;
  const char* const target = files_.WriteTarget(file);
  if (target == nullptr) return;
  // Before the read: the bytes this write edits must be the last copy's, not older ones.
  (void)files_.Lock(target);
  const FileSnapshot original = files_.Read(target);
  // A file that exists but could not be read is never replaced: its lines would be lost.
  if (original.state == FileState::Unreadable) return;
  if (original.state == FileState::Read && !files_.MayReplace(target, original)) return;
  const std::optional<std::string> changed = IniWithValue(original.bytes, section, key, value);
  if (!changed) return;
  if (original.state == FileState::Read && *changed == original.bytes) return;
  (void)files_.Replace(target, *changed, original);
}

}  // namespace sorvane
