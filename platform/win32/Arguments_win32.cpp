// The command line of Sorvane.exe read into the core's request, and the requests that open no
// window carried out.
#include "platform/win32/Arguments_win32.h"

#include <windows.h>

#include "core/CommandLine.h"
#include "platform/win32/Press_win32.h"
#include "platform/win32/System_win32.h"
#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {

namespace {

bool Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name: up to the first blank, or between quotes, with no escapes.
const wchar_t* SkipProgramName(const wchar_t* p) {
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && !Blank(*p)) ++p;
  }
  return p;
}

// A GUI program has no console of its own: what it prints goes to the handles it was given, or
// else to the console of the program that started it, if that has one.
void Write(DWORD which, const std::string& text) {
  HANDLE out = GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
    out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                      nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
  }
  DWORD written = 0;
  (void)WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

std::vector<std::string> SplitArguments(const wchar_t* commandLine) {
  std::vector<std::string> arguments;
  const wchar_t* p = SkipProgramName(commandLine);
  for (;;) {
    while (Blank(*p)) ++p;
    if (*p == L'\0') return arguments;
    std::string argument;
    bool quoted = false;
    for (; *p != L'\0' && (quoted || !Blank(*p)); ++p) {
      std::size_t slashes = 0;
      while (*p == L'\\') ++slashes, ++p;
      if (*p == L'"') {
        // 2n backslashes and a quote: n backslashes, and the quote opens or closes; 2n+1: n
        // and a quote of the text.
        argument.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          argument += '"';
        } else if (quoted && p[1] == L'"') {
          argument += '"';
          ++p;
        } else {
          quoted = !quoted;
        }
        continue;
      }
      argument.append(slashes, '\\');
      if (*p == L'\0') break;
      if (!quoted && Blank(*p)) break;
      argument += *p < 0x80 ? static_cast<char>(*p) : '?';
    }
    arguments.push_back(argument);
    if (*p == L'\0') return arguments;
  }
}

bool RunArgumentsAlone(int& status) {
  const command_line::Request request =
      command_line::Parse(SplitArguments(GetCommandLineW()), false);
  const std::string name = "Sorvane.exe";
  switch (request.action) {
    case command_line::Action::Window:
    case command_line::Action::SettingsPath:
      return false;
    case command_line::Action::Press:
      status = SendPress(request.key);
      if (status != 0) Write(STD_ERROR_HANDLE, command_line::NoCopyLine(name, request.key));
      return true;
    case command_line::Action::Help:
      Write(STD_OUTPUT_HANDLE, command_line::HelpText(name, false));
      status = command_line::kDone;
      return true;
    case command_line::Action::Version: {
      const AppInfo app;
      Write(STD_OUTPUT_HANDLE,
            command_line::VersionLine(AnsiFromWide(app.Title()), app.Major(), app.Minor()));
      status = command_line::kDone;
      return true;
    }
    case command_line::Action::Usage:
      break;
  }
  Write(STD_ERROR_HANDLE, command_line::UsageLine(name, false));
  status = command_line::kBadUsage;
  return true;
}

}  // namespace sorvane::win32
