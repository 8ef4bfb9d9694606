// The settings files of a copy that keeps them in the user's own folder: while the user has no
// settings file of their own, a defaults file stands in for it, and the user's folder is made at
// the first write. Nothing is ever written but the user's file.
#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsFilesPort.h"

namespace sorvane {

// The folder of the user's settings file, as each system finds and makes it.
class IUserFolder {
 public:
  virtual bool Exists() const = 0;
  // Each missing folder from the top down (the system's own folder for settings may be missing
  // too); whether the folder is there afterwards.
  virtual bool Make() = 0;

 protected:
  ~IUserFolder() = default;
};

// What the file layer's WriteTarget gives for the user's file, which decides whether a read of
// that target goes to the file layer while the user's folder is missing.
enum class UserTarget {
  // Always another form of the name (Windows: the system's long form), whether a link leads
  // elsewhere or not: not read while the folder is missing, so that a first run hears of no
  // folder the file layer cannot reach.
  SystemForm,
  // The name itself, or where its links lead (Linux): a target other than the name is read even
  // while the user's folder is missing, since that folder may be a link to one elsewhere.
  LinkTarget,
};

class UserFileStandIn : public ISettingsFiles {
 public:
  // `files` and `folder` must outlive this object (`folder` is only used after construction).
  // Not `perUser`: every call goes straight to `files`.
  UserFileStandIn(ISettingsFiles& files, IUserFolder& folder, bool perUser,
                  const std::wstring& userFile, const std::wstring& defaults, UserTarget target);
  UserFileStandIn(const UserFileStandIn&) = delete;
  UserFileStandIn& operator=(const UserFileStandIn&) = delete;

  std::string ToNarrow(const std::wstring& text) override { return files_.ToNarrow(text); }
  std::wstring ToWide(const std::string& text) override { return files_.ToWide(text); }
  // Remembers the form of the user's file that the later calls of a write are given.
  const std::wstring* WriteTarget(const std::wstring& path) override;
  // The user's folder is made first, so that two copies closing at once on the first run take
  // the same lock.
  bool Lock(const std::wstring& path) override;
  // The user's file missing (its folder too), the defaults file's bytes as a file of one name:
  // the store then edits those, and the first replacement makes the user's file of them.
  FileSnapshot Read(const std::wstring& path) override;
  void Pause(int milliseconds) override { files_.Pause(milliseconds); }
  // The file standing in may be one the user may not write; the user's, made new, is theirs.
  bool MayReplace(const std::wstring& path, const FileSnapshot& original) override;
  // The user's folder made first (one that cannot be made fails the write); the user's file made
  // as a new one when the defaults stood in for it.
  WriteResult Replace(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override;
  // The defaults standing in are never written through: the store only asks for a file of
  // several names, and the defaults are read as a file of one.
  WriteResult Rewrite(const std::wstring& path, std::string_view bytes,
                      const FileSnapshot& original) override {
    return files_.Rewrite(path, bytes, original);
  }
  std::wstring TakeNotice() override { return files_.TakeNotice(); }

 protected:
  ~UserFileStandIn() = default;
  // The defaults file, read to stand in; any state but Read leaves the user's file missing.
  virtual FileSnapshot ReadDefaults(const std::wstring& defaults) { return files_.Read(defaults); }
  ISettingsFiles& Files() { return files_; }

 private:
  bool IsUsers(const std::wstring& path) const;

  ISettingsFiles& files_;
  IUserFolder& folder_;
  bool perUser_;
  UserTarget target_;
  std::wstring userFile_;
  // The form of the user's file the later calls of a write are given, once asked for.
  std::wstring userTarget_;
  std::wstring defaults_;
  // The last read of the user's file found it missing and gave the defaults instead.
  bool standingIn_ = false;
};

}  // namespace sorvane
