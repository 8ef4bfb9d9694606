// The settings files of a copy installed for every user: while the user has no settings file of
// their own, the system's defaults stand in for it, and the user's folder is made at the first
// write. Nothing is ever written but the user's file.
#pragma once

#include <string>

#include "platform/posix/SettingsLocation_posix.h"
#include "settings/UserFileStandIn.h"

namespace sorvane::posix {

// The largest defaults file read: 64 KiB, some hundred times what the program's own lines and
// the user's notes take; anything larger is no settings file.
constexpr long long kMaxDefaultsBytes = 64 * 1024;

// The user's folder under the home, made private to the user.
class UserFolder final : public IUserFolder {
 public:
  explicit UserFolder(const std::string& path) : path_(path) {}
  bool Exists() const override;
  bool Make() override;

 private:
  std::string path_;
};

// UserFileStandIn with the system's defaults file bounded; a write target may be a link's,
// anywhere.
class SystemDefaults final : public UserFileStandIn {
 public:
  // `files` must outlive this object. With a location beside the executable every call goes
  // straight to `files`.
  SystemDefaults(ISettingsFiles& files, const SettingsLocation& location);

  // The file layer's notices first; then, once a run, that the defaults file was not used.
  std::wstring TakeNotice() override;

 private:
  // A defaults file larger than kMaxDefaultsBytes, or one that cannot be read, is not used, and
  // said once (TakeNotice).
  FileSnapshot ReadDefaults(const std::wstring& defaults) override;
  void NotUsed(const std::wstring& defaults, const wchar_t* why);

  UserFolder folder_;
  bool defaultsTold_ = false;
  std::wstring notice_;
};

}  // namespace sorvane::posix
