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

// `n` in decimal, after a minus sign when it is negative, as std::to_string writes it; without
// it, its table of digit pairs and its own sizing pass come into the Windows program.
void AppendDecimal(std::string& text, int n) {
  char digits[12];
  char* const end = digits + sizeof digits;
  char* first = end;
  unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  do {
    *--first = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (n < 0) *--first = '-';
  text.append(first, end);
}

}  // namespace

Request Parse(const std::vector<std::string>& arguments, bool settingsPath) {
  if (arguments.empty()) return {Action::Window, 0};
  const std::string& first = arguments[0];
  constexpr char kPressIs[] = "--press=";
  constexpr std::size_t kPressIsLength = sizeof kPressIs - 1;
  if (first == "--press" || first.rfind(kPressIs, 0) == 0) {
    const bool joined = first != "--press";
    if (arguments.size() != (joined ? 1u : 2u)) return Usage();
    const int key = KeyNumber(joined ? first.substr(kPressIsLength) : arguments[1]);
    return key != 0 ? Request{Action::Press, key} : Usage();
  }
  if (arguments.size() != 1) return Usage();
  if (first == "--help") return {Action::Help, 0};
  if (first == "--version") return {Action::Version, 0};
  if (settingsPath && first == "--settings-path") return {Action::SettingsPath, 0};
  return Usage();
}

// The texts are put together in one string each, appended to: fewer temporaries than chained +.
std::string UsageLine(const std::string& name, bool settingsPath) {
  std::string line = "Usage: ";
  line += name;
  line += " [--press N | ";
  if (settingsPath) line += "--settings-path | ";
  line += "--help | --version]\n";
  return line;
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
  std::string line = title;
  line += ' ';
  AppendDecimal(line, major);
  line += '.';
  AppendDecimal(line, minor);
  line += '\n';
  return line;
}

std::string NoCopyLine(const std::string& name, int key) {
  std::string line = name;
  line += ": no window of this program is open to take F";
  AppendDecimal(line, key);
  line += ".\n";
  return line;
}

}  // namespace sorvane::command_line
