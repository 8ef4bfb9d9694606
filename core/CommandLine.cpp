// The program's arguments read into one request, and the texts it prints about them.
#include "core/CommandLine.h"

#include "core/Keys.h"

namespace sorvane::command_line {

namespace {

// A key's number: one or two decimal digits naming 1 to 12; 0 for anything else.
int KeyNumber(const std::string& text) {
  if (text.empty() || text.size() > 2) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= keys::kFunctionKeys ? n : 0;
}

Request Usage() { return {Action::Usage, 0}; }

}  // namespace

Request Parse(const std::vector<std::string>& arguments, bool settingsPath) {
  if (arguments.empty()) return {Action::Window, 0};
  const std::string& first = arguments[0];
  static const std::string kPressIs = "--press=";
  if (first == "--press" || first.rfind(kPressIs, 0) == 0) {
    const bool joined = first != "--press";
    if (arguments.size() != (joined ? 1u : 2u)) return Usage();
    const int key = KeyNumber(joined ? first.substr(kPressIs.size()) : arguments[1]);
    return key != 0 ? Request{Action::Press, key} : Usage();
  }
  if (arguments.size() != 1) return Usage();
  if (first == "--help") return {Action::Help, 0};
  if (first == "--version") return {Action::Version, 0};
  if (settingsPath && first == "--settings-path") return {Action::SettingsPath, 0};
  return Usage();
}

std::string UsageLine(const std::string& name, bool settingsPath) {
  return "Usage: " + name + " [--press N | " + (settingsPath ? "--settings-path | " : "") +
         "--help | --version]\n";
}

std::string HelpText(const std::string& name, bool settingsPath) {
  std::string text = UsageLine(name, settingsPath);
  text +=
      "Twelve countdown rows; F1 to F12 restart them, whichever program has the focus.\n"
      "  (none)           open the window\n"
      "  --press N        restart row N (1 to 12) of the window already open, as FN would;\n"
      "                   for a desktop's own key binding\n";
  if (settingsPath) text += "  --settings-path  print the settings file this copy uses\n";
  text +=
      "  --help           print this help\n"
      "  --version        print the version\n";
  return text;
}

std::string VersionLine(const std::string& title, int major, int minor) {
  return title + " " + std::to_string(major) + "." + std::to_string(minor) + "\n";
}

std::string NoCopyLine(const std::string& name, int key) {
  return name + ": no window of this program is open to take F" + std::to_string(key) + ".\n";
}

}  // namespace sorvane::command_line
