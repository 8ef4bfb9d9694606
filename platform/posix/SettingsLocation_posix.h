// Where the Linux program keeps its settings: beside the executable for a copy of the user's own,
// in the user's configuration folder for a copy installed for every user.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Ports.h"

namespace sorvane::posix {

// A file of this name beside the executable marks a copy installed for every user (the
// package's); a copy without it (one built, installed or unpacked into a folder of the user's
// own) keeps its settings beside itself, as it always has.
constexpr char kPerUserMark[] = "settings-per-user";
// The program's folder in the configuration folders.
constexpr char kConfigFolder[] = "sorvane";

struct SettingsLocation {
  // The settings file read and written, and its folder; both empty when there is none (the
  // per-user copy of a user without a home folder).
  std::string folder;
  std::string file;
  // Whether `folder` is the user's configuration folder, made (0700, as any missing folder above
  // it) at the first write.
  bool perUser = false;
  // The system's defaults, read while the user has no file of their own; empty: none.
  std::string defaults;
};

// What the rule asks of the system.
struct SettingsSystem {
  // An environment variable; nullopt when unset.
  std::function<std::optional<std::string>(const char* name)> variable;
  // Whether anything is at the path: a file, a folder, a link (dangling or not).
  std::function<bool(const std::string& path)> exists;
};

// The settings of the executable <exeFolder>/<baseName>[.extension]:
// - <exeFolder>/<baseName>.ini when anything is there, or when the folder holds no kPerUserMark;
// - otherwise <config>/sorvane/<baseName>.ini, <config> being $XDG_CONFIG_HOME when absolute,
//   else $HOME/.config (no file when HOME is not absolute either). While it does not exist, the
//   defaults are the first sorvane/<baseName>.ini of the absolute folders in $XDG_CONFIG_DIRS
//   (separated by ':'; /etc/xdg when unset or empty) where anything is.
SettingsLocation LocateSettings(const std::string& exeFolder, const std::string& baseName,
                                const SettingsSystem& system);

// The running system's: getenv, where HOME that is unset, empty or relative is the user's home
// in the password database; lstat.
SettingsSystem RunningSystem();

}  // namespace sorvane::posix
