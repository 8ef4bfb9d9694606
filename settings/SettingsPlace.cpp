// The rule of where the Windows program's settings file lives.
#include "settings/SettingsPlace.h"

namespace sorvane {

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name, wchar_t separator) {
  std::wstring path = folder;
  // The empty test must come first, since back() on an empty string is undefined. An empty folder
  // gives a rooted path: "a.ini" becomes "\a.ini".
  if (path.empty() || path.back() != separator) path += separator;
  return path + name;
}

SettingsPlace PlaceSettings(const IAppInfo& app, bool marked, const std::wstring& userData) {
  const wchar_t separator = app.DirSeparator();
  const std::wstring fileName = app.ExeName() + L".ini";
  const std::wstring beside = JoinPath(app.Path(), fileName, separator);
  SettingsPlace place;
  // With `userData` empty, the join below would name a folder at the drive's root, so the mark
  // alone is not enough.
  if (!marked || userData.empty()) {
    place.folder = app.Path();
    place.file = beside;
    return place;
  }
  place.folder = JoinPath(userData, kUserSettingsFolder, separator);
  place.file = JoinPath(place.folder, fileName, separator);
  place.perUser = true;
  // Read by UserFileStandIn only while the user's file is missing.
  place.defaults = beside;
  return place;
}

}  // namespace sorvane
