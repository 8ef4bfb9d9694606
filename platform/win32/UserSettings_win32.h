// The settings files of a copy that keeps them in the user's own folder (one with the mark beside
// it): while the user has no file of their own, the file beside the executable stands in for it,
// and the user's folder is made at the first write. Nothing is ever written beside the
// executable.
#pragma once

#include <string>

#include "settings/SettingsPlace.h"
#include "settings/UserFileStandIn.h"

namespace sorvane::win32 {

// Where the running copy's settings live: the mark looked for beside the executable, and only
// then the user's application-data folder asked for.
SettingsPlace LocateSettings(const IAppInfo& app);

// The user's folder under the roaming application-data folder.
class UserFolder final : public IUserFolder {
 public:
  explicit UserFolder(const std::wstring& path) : path_(path) {}
  bool Exists() const override;
  bool Make() override;

 private:
  std::wstring path_;
};

// UserFileStandIn with the file beside the executable standing in: it may be marked read-only,
// and the user's, made new from it, carries none of its attributes.
class UserSettings final : public UserFileStandIn {
 public:
  // `files` must outlive this object. With a place beside the executable every call goes
  // straight to `files`.
  UserSettings(ISettingsFiles& files, const SettingsPlace& place);

 private:
  FileSnapshot ReadDefaults(const std::wstring& defaults) override;

  UserFolder folder_;
};

}  // namespace sorvane::win32
