// The defaults standing in for the user's missing settings file, and the user's folder made when
// it is first written.
#include "settings/UserFileStandIn.h"

namespace sorvane {

UserFileStandIn::UserFileStandIn(ISettingsFiles& files, IUserFolder& folder, bool perUser,
                                 const std::wstring& userFile, const std::wstring& defaults,
                                 UserTarget target)
    : files_(files),
      folder_(folder),
      perUser_(perUser),
      target_(target),
      userFile_(userFile),
      defaults_(defaults) {}

bool UserFileStandIn::IsUsers(const std::wstring& path) const {
  return perUser_ && (path == userFile_ || (!userTarget_.empty() && path == userTarget_));
}

const std::wstring* UserFileStandIn::WriteTarget(const std::wstring& path) {
  const std::wstring* target = files_.WriteTarget(path);
  if (perUser_ && path == userFile_ && target != nullptr) userTarget_ = *target;
  return target;
}

bool UserFileStandIn::Lock(const std::wstring& path) {
  if (IsUsers(path)) (void)folder_.Make();
  return files_.Lock(path);
}

FileSnapshot UserFileStandIn::Read(const std::wstring& path) {
  if (!IsUsers(path)) return files_.Read(path);
  standingIn_ = false;
  // A user folder that is not there yet is the usual first run, nothing to warn about: the
  // file layer, which would report a folder it cannot reach, is not asked.
  FileSnapshot own;
  own.state = FileState::Missing;
  if (folder_.Exists() || (target_ == UserTarget::LinkTarget && path != userFile_)) {
    own = files_.Read(path);
  }
  if (own.state != FileState::Missing || defaults_.empty()) return own;
  FileSnapshot defaults = ReadDefaults(defaults_);
  if (defaults.state != FileState::Read) return own;
  standingIn_ = true;
  // The user's file is made new from these bytes, whatever names the defaults file has.
  defaults.links = 1;
  return defaults;
}

bool UserFileStandIn::MayReplace(const std::wstring& path, const FileSnapshot& original) {
  if (IsUsers(path) && standingIn_) return true;
  return files_.MayReplace(path, original);
}

WriteResult UserFileStandIn::Replace(const std::wstring& path, std::string_view bytes,
                                     const FileSnapshot& original) {
  if (!IsUsers(path)) return files_.Replace(path, bytes, original);
  if (!folder_.Make()) return WriteResult::Failed;
  if (!standingIn_) return files_.Replace(path, bytes, original);
  FileSnapshot none;
  none.state = FileState::Missing;
  const WriteResult replaced = files_.Replace(path, bytes, none);
  if (replaced == WriteResult::Written) standingIn_ = false;
  return replaced;
}

}  // namespace sorvane
