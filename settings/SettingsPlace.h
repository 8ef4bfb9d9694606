// Where a copy of the Windows program keeps its settings file: beside the executable, or in the
// user's own application-data folder for a copy marked as one that cannot write beside itself.
// (The Linux program's rule, with its configuration folders, is platform/posix's; both hand the
// settings module its folder through PlacedAppInfo.)
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/Ports.h"

namespace sorvane {

// A file of this name beside the executable sends the settings to the user's own folder: an
// administrator puts it beside a copy deployed where users cannot write (Program Files). The
// Linux package's mark has the same name.
constexpr wchar_t kPerUserMark[] = L"settings-per-user";
// The program's folder in the user's application-data folder, whatever the executable's name.
constexpr wchar_t kUserSettingsFolder[] = L"Sorvane";

struct SettingsPlace {
  // The folder the settings file is named in, and the file: <folder>\<executable's name>.ini.
  std::wstring folder;
  std::wstring file;
  // Whether `folder` is the user's own, made at the first write.
  bool perUser = false;
  // The file beside the executable, which stands in while the user has no file of their own;
  // empty when the settings are beside the executable anyway.
  std::wstring defaults;
};

// The settings of the running copy `app`: in <userData>\Sorvane when the executable's folder
// holds the mark (`marked`) and the user's application-data folder is known (`userData` not
// empty), and beside the executable otherwise, as without the mark.
SettingsPlace PlaceSettings(const IAppInfo& app, bool marked, const std::wstring& userData);

// `folder` and `name` with one separator between them: a folder that ends in one (a root such as
// D:\) keeps its own, as the settings module joins them.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name, wchar_t separator);

// The program's facts as the settings module takes them: Path is the settings file's folder.
class PlacedAppInfo final : public IAppInfo {
 public:
  // `app` must outlive this object; `folder` is where the settings file is named.
  PlacedAppInfo(const IAppInfo& app, std::wstring folder) : app_(app), folder_(std::move(folder)) {}
  std::wstring Title() const override { return app_.Title(); }
  std::int16_t Major() const override { return app_.Major(); }
  std::int16_t Minor() const override { return app_.Minor(); }
  std::wstring Path() const override { return folder_; }
  std::wstring ExeName() const override { return app_.ExeName(); }
  wchar_t DirSeparator() const override { return app_.DirSeparator(); }

 private:
  const IAppInfo& app_;
  std::wstring folder_;
};

}  // namespace sorvane
