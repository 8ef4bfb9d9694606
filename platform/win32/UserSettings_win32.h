// The settings files of a copy that keeps them in the user's own folder (one with the mark beside
// it): while the user has no file of their own, the file beside the executable stands in for it,
// and the user's folder is made at the first write. Nothing is ever written beside the
// executable.
#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsFilesPort.h"
#include "settings/SettingsPlace.h"

namespace sorvane::win32 {

// Where the running copy's settings live: the mark looked for beside the executable, and only
// then the user's application-data folder asked for.
SettingsPlace LocateSettings(const IAppInfo& app);

class UserSettings final : public ISettingsFiles {
 public:
  // `files` must outlive this object. With a place beside the executable every call goes
  // straight to `files`.
  UserSettings(ISettingsFiles& files, const SettingsPlace& place);
  UserSettings(const UserSettings&) = delete;
  UserSettings& operator=(const UserSettings&) = delete;

  std::string ToNarrow(const std::wstring& text) override { return files_.ToNarrow(text); }
  std::wstring ToWide(const std::string& text) override { return files_.ToWide(text); }
  const std::wstring* WriteTarget(const std::wstring& path) override;
  // The user's folder is made first, so that two copies closing at once on the first run take
  // the same lock.
  bool Lock(const std::wstring& path) override;
  // The user's file missing (its folder too), the bytes of the file beside the executable: the
  // store then edits those, and the first replacement makes the user's file of them.
  FileSnapshot Read(const std::wstring& path) override;
  void Pause(int milliseconds) override { files_.Pause(milliseconds); }
  // The file standing in may be marked read-only; the user's, made new from it, is not.
  bool MayReplace(const std::wstring& path, const FileSnapshot& original) override;
  // Made as a new file when the defaults stood in for it, without their attributes.
  WriteResult Replace(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;
  // The defaults are read as a file of one name, so the store never rewrites through them.
  WriteResult Rewrite(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override {
    return files_.Rewrite(path, bytes, original);
  }
  std::wstring TakeNotice() override { return files_.TakeNotice(); }

 private:
  bool IsUsers(const std::wstring& path) const;
  bool MakeUserFolder() const;

  ISettingsFiles& files_;
  bool perUser_;
  std::wstring userFolder_;
  std::wstring userFile_;
  // The form of the user's file the later calls of a write are given, once asked for.
  std::wstring userTarget_;
  std::wstring defaults_;
  // The last read of the user's file found it missing and gave the defaults instead.
  bool standingIn_ = false;
};

}  // namespace sorvane::win32
