// The Windows program's arguments: read from its command line and carried out when they ask for
// anything but the window.
#pragma once

#include <string>
#include <vector>

namespace sorvane::win32 {

// The arguments after the program's name, split as the C runtime splits them (blanks between,
// double quotes around, backslashes before a quote). A character beyond ASCII becomes '?',
// which no option has.
std::vector<std::string> SplitArguments(const wchar_t* commandLine);

// Carries out what the command line asks when it is not the window (--press N, --help,
// --version, a wrong argument), printing on the standard output and error or on the console
// of the program that started this one. True when it was so, with the exit status in `status`.
bool RunArgumentsAlone(int& status);

}  // namespace sorvane::win32
