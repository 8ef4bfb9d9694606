// The settings store: the settings file read and written by this program's own INI rules, over
// the file operations of the system it runs on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniText.h"
#include "settings/ProfileStorePort.h"
#include "settings/SettingsFilesPort.h"

namespace sorvane {

class ProfileStore : public IProfileStore {
 public:
  // `files` must outlive the store, and so must `settingsPath`: the wide path of the settings
  // file (the settings module's IniPath), used whole where a call names the file by its narrow
  // form, which may have lost characters that the narrow encoding cannot hold. Any other file
  // name is taken as its wide form. `newLineEnd`: the line end of a file that has none yet, as
  // the system's own text files have it.
  explicit ProfileStore(ISettingsFiles& files, const std::wstring* settingsPath = nullptr,
                        std::string_view newLineEnd = "\n")
      : files_(files), settingsPath_(settingsPath), newLineEnd_(newLineEnd) {}
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  // A null section, key or file reads as absent; a null `def` is the empty text. A file in UTF-16
  // is read in UTF-16, its value handed back in the narrow encoding. A file that another program
  // holds is tried again for a short while. One still held, or one that cannot be read, throws
  // a SettingsWarning once and reads as absent from then on; this run then writes nothing to
  // it, so that its settings are not lost to the defaults read instead. An error of the file
  // layer (a folder that cannot be reached) goes to the caller. A file the file layer put back
  // after a write cut short is told by a SettingsWarning once the value is copied.
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override;
  // A null pointer does nothing (the system's profile call would delete the key or section). A
  // write that would add lines of its own, or one that changes no byte, leaves the file
  // untouched. A file that may not be replaced (read-only), one whose links lead nowhere, and a
  // write the file layer fails (a full disk, a read-only drive, a folder that may not be written
  // or made, a locked file) leave the file as it was and throw a SettingsWarning the first time
  // for the file in the run; later writes still try. The first write takes the lock for the
  // file and keeps it while the file layer lives: two copies closing at once write their Window
  // sections one after the other, whole. A file that another program holds is tried again for a
  // short while; one still held, or one that cannot be read, throws a SettingsWarning once, and
  // later writes to it give up at once. A file with several names (hard links) is written in
  // place, so that each name shows the new bytes. A file in UTF-16 is edited in UTF-16 in its
  // own byte order, with or without a mark as it has it, an odd last byte kept as its last byte;
  // one that looks like UTF-16 but is none by the text rules cannot be read.
  void WriteString(const char* section, const char* key, const char* value,
                   const char* file) override;

 private:
  // A read of the file as the store edits it: a UTF-16 one as its unit text, with its `order`
  // and in `tail` an odd last byte, which no unit holds. One that only looks like UTF-16 is
  // unreadable, and `notText`.
  struct Loaded {
    FileSnapshot snapshot;
    Utf16Order order = Utf16Order::None;
    std::string tail;
    bool notText = false;
  };

  // The wide path of `file`, valid until the next call.
  const std::wstring& PathOf(const char* file);
  // `named`: the file as the caller named it, given up for the warnings of a failed write when
  // the file layer's read throws.
  Loaded Load(const std::wstring& path, const std::wstring& named);
  // Why a file was given up, for the warning.
  static std::wstring Reason(const Loaded& file);
  // A narrow text as it stands in a file of that encoding, kept in `slot` (0 to 2) until the
  // slot is used again.
  std::string_view InFile(int slot, const char* text, Utf16Order order);
  void WriteInto(const char* section, const char* key, const char* value, const char* file);
  // Throws the first notice of the file layer not yet told, if any.
  void TellNotices();
  // Throws the warning that a write could not reach `path`, `why`, the first time for the file.
  void NotSaved(const std::wstring& path, const wchar_t* why);

  ISettingsFiles& files_;
  const std::wstring* settingsPath_;
  std::string_view newLineEnd_;
  std::string inFile_[3];
  std::wstring path_;
  // Files whose read failed in this run: neither read nor written again.
  std::vector<std::wstring> unread_;
  // Files a write of this run gave up on: later writes give up at once.
  std::vector<std::wstring> unsaved_;
  // Files a write of this run failed to reach (a full disk, a read-only file or drive, a folder
  // that may not be written or made): said once.
  std::vector<std::wstring> failed_;
  // What the file layer did on its own (a file put back after a write cut short), not yet told.
  std::vector<std::wstring> notices_;
};

}  // namespace sorvane
