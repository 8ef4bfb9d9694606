// What the program is asked to do by its arguments: open its window, hand a function key to the
// copy already running, or print its settings path, help or version.
#pragma once

#include <string>
#include <vector>

namespace sorvane::command_line {

enum class Action {
  Window,        // no argument: the timer window
  Press,         // --press N: FN handed to the running copy of the same executable
  SettingsPath,  // --settings-path: the settings file this copy uses
  Help,          // --help
  Version,       // --version
  Usage,         // anything else: the usage line, and status 2
};

struct Request {
  Action action = Action::Window;
  int key = 0;  // 1 to 12 for Press
};

// The arguments after the program's name. `settingsPath` says whether this build offers
// --settings-path. --press takes its number as the next argument or after "=" (--press=3):
// decimal digits, 1 to 12. Exactly one option; any other argument, or one more, is a usage error.
Request Parse(const std::vector<std::string>& arguments, bool settingsPath);

// The exit statuses of a request that opens no window.
constexpr int kDone = 0;      // printed, or the key handed over
constexpr int kNoCopy = 1;    // no copy of this executable is running for this user
constexpr int kBadUsage = 2;  // the usage line printed

// The usage line, ended by a new line, for the program named `name`.
std::string UsageLine(const std::string& name, bool settingsPath);
// --help: the usage line and a line for each option.
std::string HelpText(const std::string& name, bool settingsPath);
// --version: the title and the version, "Sorvane 1.0".
std::string VersionLine(const std::string& title, int major, int minor);
// --press N when no copy is running: one line.
std::string NoCopyLine(const std::string& name, int key);

}  // namespace sorvane::command_line
