// The settings store: which reads and writes reach the file, and in what order.
#include "settings/ProfileStore.h"

#include <optional>

#include "settings/IniText.h"

namespace sorvane {

std::string ProfileStore::ToNarrow(const std::wstring& text) { return files_.ToNarrow(text); }

std::wstring ProfileStore::ToWide(const std::string& text) { return files_.ToWide(text); }

const std::wstring& ProfileStore::PathOf(const char* file) {
  if (settingsPath_ != nullptr && files_.ToNarrow(*settingsPath_) == file) return *settingsPath_;
  path_ = files_.ToWide(file);
  return path_;
}

FileSnapshot ProfileStore::Read(const std::wstring& path, Utf16Order& order, std::string& tail) {
  FileSnapshot snapshot = files_.Read(path);
  order = IniUtf16Order(snapshot.bytes);
  tail.clear();
  if (order != Utf16Order::None) {
    if (snapshot.bytes.size() % 2 != 0) tail = snapshot.bytes.substr(snapshot.bytes.size() - 1);
    snapshot.bytes = IniUnitText(snapshot.bytes, order);
  } else if (IniLooksUtf16(snapshot.bytes)) {
    snapshot.state = FileState::Unreadable;
  }
  return snapshot;
}

std::string_view ProfileStore::InFile(int slot, const char* text, Utf16Order order) {
  if (order == Utf16Order::None) return text;
  inFile_[slot] = IniUnitTextOf(files_.ToWide(text));
  return inFile_[slot];
}

void ProfileStore::GetString(const char* section, const char* key, const char* def, char* buffer,
                             std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return;
  FileSnapshot snapshot;
  Utf16Order order = Utf16Order::None;
  std::string tail;
  if (section != nullptr && key != nullptr && file != nullptr) {
    snapshot = Read(PathOf(file), order, tail);
  }
  std::string value;
  std::optional<std::string_view> found;
  if (snapshot.state == FileState::Read) {
    found = IniFindValue(snapshot.bytes, InFile(0, section, order), InFile(1, key, order));
    if (found && order != Utf16Order::None) found = value = files_.ToNarrow(IniWideOf(*found));
  }
  IniCopyText(found ? *found : def != nullptr ? def : "", buffer, size);
}

void ProfileStore::WriteString(const char* section, const char* key, const char* value,
                               const char* file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return;
  const std::wstring* const target = files_.WriteTarget(PathOf(file));
  if (target == nullptr) return;
  // Before the read: the bytes this write edits must be the last copy's, not older ones.
  (void)files_.Lock(*target);
  Utf16Order order = Utf16Order::None;
  std::string tail;
  const FileSnapshot original = Read(*target, order, tail);
  // A file that exists but could not be read is never replaced: its lines would be lost.
  if (original.state != FileState::Read && original.state != FileState::Missing) return;
  if (original.state == FileState::Read && !files_.MayReplace(*target, original)) return;
  std::optional<std::string> changed =
      IniWithValue(original.bytes, InFile(0, section, order), InFile(1, key, order),
                   InFile(2, value, order), newLineEnd_);
  if (!changed) return;
  if (original.state == FileState::Read && *changed == original.bytes) return;
  // An odd last byte of a UTF-16 file, no unit of its text, stays its last byte.
  if (order != Utf16Order::None) *changed = IniUtf16Bytes(*changed, order) + tail;
  (void)files_.Replace(*target, *changed, original);
}

}  // namespace sorvane
