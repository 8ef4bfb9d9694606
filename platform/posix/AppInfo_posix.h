// The program's facts on Linux: its title, version, and the folder its executable lies in.
#pragma once

#include <string>

#include "core/Ports.h"

namespace sorvane::posix {

class AppInfo : public IAppInfo {
 public:
  // Reads where the running executable lies (/proc/self/exe). When the system does not say,
  // the folder is unknown and Path, ExeName and Folder are empty.
  AppInfo();
  std::wstring Title() const override { return L"Sorvane"; }
  std::int16_t Major() const override;
  std::int16_t Minor() const override;
  std::wstring Path() const override { return path_; }
  std::wstring ExeName() const override { return exeName_; }
  wchar_t DirSeparator() const override { return L'/'; }
  // The executable's folder as the file system names it.
  const std::string& Folder() const { return folder_; }
  bool FolderKnown() const { return !folder_.empty(); }

 private:
  std::string folder_;
  std::wstring path_;
  std::wstring exeName_;
};

// The folder (without a trailing '/', except for "/") and the base name without its
// extension of an executable's absolute path.
void SplitExecutablePath(const std::string& full, std::string& folder, std::string& baseName);

}  // namespace sorvane::posix
