// The settings store: which reads and writes reach the file, and in what order.
#include "settings/ProfileStore.h"

#include <algorithm>
#include <optional>

#include "settings/IniText.h"

namespace sorvane {
namespace {

constexpr const wchar_t* kNothingSaved =
    L"\nNothing will be saved to it until the program is started again.";

bool Listed(const std::vector<std::wstring>& paths, const std::wstring& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

constexpr const wchar_t* kWhatToDo =
    L"\nCheck that its drive has room and is not read-only, that the file is not read-only or "
    L"locked by another program, and that you may write to it and to its folder.";

}  // namespace

std::string ProfileStore::ToNarrow(const std::wstring& text) { return files_.ToNarrow(text); }

std::wstring ProfileStore::ToWide(const std::string& text) { return files_.ToWide(text); }

const std::wstring& ProfileStore::PathOf(const char* file) {
  if (settingsPath_ != nullptr && files_.ToNarrow(*settingsPath_) == file) return *settingsPath_;
  path_ = files_.ToWide(file);
  return path_;
}

// Held by another program, or not readable at all.
std::wstring ProfileStore::Reason(const Loaded& file) {
  if (file.snapshot.state == FileState::Busy) return L": another program holds the file open.";
  if (file.notText) return L": it looks like UTF-16 text, but cannot be read as such.";
  return L".";
}

ProfileStore::Loaded ProfileStore::Load(const std::wstring& path, const std::wstring& named) {
  Loaded file;
  try {
    file.snapshot = files_.Read(path);
  } catch (...) {
    // The file layer's own error (a folder that cannot be reached) is all that is said of it.
    if (!Listed(failed_, named)) failed_.push_back(named);
    throw;
  }
  // A file put back after a write cut short is said once, after the call has done its work.
  if (std::wstring notice = files_.TakeNotice(); !notice.empty()) notices_.push_back(notice);
  FileSnapshot& snapshot = file.snapshot;
  file.order = IniUtf16Order(snapshot.bytes);
  if (file.order != Utf16Order::None) {
    if (snapshot.bytes.size() % 2 != 0)
      file.tail = snapshot.bytes.substr(snapshot.bytes.size() - 1);
    snapshot.bytes = IniUnitText(snapshot.bytes, file.order);
  } else if (IniLooksUtf16(snapshot.bytes)) {
    file.notText = true;
    snapshot.state = FileState::Unreadable;
  }
  return file;
}

std::string_view ProfileStore::InFile(int slot, const char* text, Utf16Order order) {
  if (order == Utf16Order::None) return text;
  inFile_[slot] = IniUnitTextOf(files_.ToWide(text));
  return inFile_[slot];
}

void ProfileStore::GetString(const char* section, const char* key, const char* def, char* buffer,
                             std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return;
  const char* const fallback = def != nullptr ? def : "";
  if (section == nullptr || key == nullptr || file == nullptr)
    return IniCopyText(fallback, buffer, size);
  const std::wstring path = PathOf(file);
  if (Listed(unread_, path)) return IniCopyText(fallback, buffer, size);
  Loaded loaded = Load(path, path);
  for (int waited = 0; loaded.snapshot.state == FileState::Busy && waited < kSettingsBusyWaitMs;
       waited += kSettingsBusyRetryMs) {
    files_.Pause(kSettingsBusyRetryMs);
    loaded = Load(path, path);
  }
  const FileState state = loaded.snapshot.state;
  if (state == FileState::Busy || state == FileState::Unreadable) {
    // Read by no one, the file must not be replaced by what this run makes of its defaults.
    unread_.push_back(path);
    IniCopyText(fallback, buffer, size);
    throw SettingsWarning(L"The settings could not be read from " + path + Reason(loaded) +
                          kNothingSaved);
  }
  std::string value;
  std::optional<std::string_view> found;
  if (state == FileState::Read) {
    const Utf16Order order = loaded.order;
    found = IniFindValue(loaded.snapshot.bytes, InFile(0, section, order), InFile(1, key, order));
    if (found && order != Utf16Order::None) found = value = files_.ToNarrow(IniWideOf(*found));
  }
  IniCopyText(found ? *found : fallback, buffer, size);
  TellNotices();
}

void ProfileStore::TellNotices() {
  if (notices_.empty()) return;
  std::wstring text = notices_.front();
  notices_.erase(notices_.begin());
  throw SettingsWarning(std::move(text));
}

// Said once for each file in a run; the later writes still try, as the trouble may pass.
void ProfileStore::NotSaved(const std::wstring& path, const wchar_t* why) {
  if (Listed(failed_, path)) return;
  failed_.push_back(path);
  throw SettingsWarning(L"The settings were not saved to " + path + why + kWhatToDo);
}

void ProfileStore::WriteString(const char* section, const char* key, const char* value,
                               const char* file) {
  WriteInto(section, key, value, file);
  TellNotices();
}

void ProfileStore::WriteInto(const char* section, const char* key, const char* value,
                             const char* file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return;
  const std::wstring path = PathOf(file);
  if (Listed(unread_, path) || Listed(unsaved_, path)) return;
  const std::wstring* const target = files_.WriteTarget(path);
  if (target == nullptr) return NotSaved(path, L": its links lead nowhere a file can be written.");
  // Before the read: the bytes this write edits must be the last copy's, not older ones.
  (void)files_.Lock(*target);
  // Each try reads the file again: the program that held it may have changed it.
  for (int waited = 0;; waited += kSettingsBusyRetryMs) {
    const Loaded original = Load(*target, path);
    const FileSnapshot& snapshot = original.snapshot;
    WriteResult result = WriteResult::Busy;
    if (snapshot.state != FileState::Busy) {
      // A file that exists but could not be read is never replaced: its lines would be lost.
      if (snapshot.state == FileState::Unreadable) {
        unsaved_.push_back(path);
        throw SettingsWarning(L"The settings were not saved: they could not be read from " + path +
                              Reason(original));
      }
      if (snapshot.state == FileState::Read && !files_.MayReplace(*target, snapshot)) {
        return NotSaved(path, L": the file may not be written.");
      }
      const Utf16Order order = original.order;
      std::optional<std::string> changed =
          IniWithValue(snapshot.bytes, InFile(0, section, order), InFile(1, key, order),
                       InFile(2, value, order), newLineEnd_);
      if (!changed) return;
      if (snapshot.state == FileState::Read && *changed == snapshot.bytes) return;
      // An odd last byte of a UTF-16 file, no unit of its text, stays its last byte.
      if (order != Utf16Order::None) *changed = IniUtf16Bytes(*changed, order) + original.tail;
      // A file of several names is written through them all, as a symbolic link is followed.
      result = snapshot.links > 1 ? files_.Rewrite(*target, *changed, snapshot)
                                  : files_.Replace(*target, *changed, snapshot);
    }
    if (result == WriteResult::Failed) return NotSaved(path, L": the file could not be written.");
    if (result != WriteResult::Busy) return;
    if (waited >= kSettingsBusyWaitMs) {
      unsaved_.push_back(path);
      throw SettingsWarning(L"The settings were not saved to " + path +
                            L": another program holds the file open.");
    }
    files_.Pause(kSettingsBusyRetryMs);
  }
}

}  // namespace sorvane
