// The settings files of a copy installed for every user: while the user has no settings file of
// their own, the system's defaults stand in for it, and the user's folder is made at the first
// write. Nothing is ever written but the user's file.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/SettingsLocation_posix.h"
#include "settings/SettingsFilesPort.h"

namespace sorvane::posix {

// The largest defaults file read: 64 KiB, some hundred times what the program's own lines and
// the user's notes take; anything larger is no settings file.
constexpr long long kMaxDefaultsBytes = 64 * 1024;

class SystemDefaults final : public ISettingsFiles {
 public:
  // `files` must outlive this object. With a location beside the executable every call goes
  // straight to `files`.
  SystemDefaults(ISettingsFiles& files, const SettingsLocation& location);
  SystemDefaults(const SystemDefaults&) = delete;
  SystemDefaults& operator=(const SystemDefaults&) = delete;

  std::string ToNarrow(const std::wstring& text) override { return files_.ToNarrow(text); }
  std::wstring ToWide(const std::string& text) override { return files_.ToWide(text); }
  const std::wstring* WriteTarget(const std::wstring& path) override;
  // The user's folder is made first, so that two copies closing at once on the first run take
  // the same lock.
  bool Lock(const std::wstring& path) override;
  // The user's file missing (its folder too), the defaults file's bytes: the store then edits
  // those, and the first replacement makes the user's file of them. A defaults file larger than
  // kMaxDefaultsBytes, or one that cannot be read, is not used, and said once (TakeNotice).
  FileSnapshot Read(const std::wstring& path) override;
  void Pause(int milliseconds) override { files_.Pause(milliseconds); }
  bool MayReplace(const std::wstring& path, const FileSnapshot& original) override;
  // The user's file is made as a new one when the defaults stood in for it: the user's own, with
  // the permission bits any new file gets, not the system file's owner and bits.
  WriteResult Replace(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;
  // The defaults standing in are never written through: the store only asks for a file of
  // several names, and the defaults are read as a file of one.
  WriteResult Rewrite(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override {
    return files_.Rewrite(path, bytes, original);
  }
  // The file layer's notices first; then, once a run, that the defaults file was not used.
  std::wstring TakeNotice() override;

 private:
  bool IsUsers(const std::wstring& path) const;
  void NotUsed(const wchar_t* why);
  bool MakeUserFolder() const;

  ISettingsFiles& files_;
  bool perUser_;
  std::string userFolder_;
  std::wstring userFile_;
  // Where a write through the user's file lands, once asked for (the file may be a link).
  std::wstring userTarget_;
  std::wstring defaults_;
  // The last read of the user's file found it missing and gave the defaults instead.
  bool standingIn_ = false;
  bool defaultsTold_ = false;
  std::wstring notice_;
};

}  // namespace sorvane::posix
