// xmeasure: the bench's X11 tool for start-up, tick and key figures of the timer window.
#include <cstdio>
#include <cstring>

#include "Xm.h"

// Picks one command by exact match on the first argument and returns its result as the exit
// status. The options are parsed once, before the choice, and each command reads what it needs
// from them. A missing or unknown command prints to stderr and gives 2.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: xmeasure startup [--sorvane] [--mem-at-ms MS] [--keep] -- CMD...\n"
                 "       xmeasure ticks --window W [--row R] [--count N] [--csv FILE]\n"
                 "       xmeasure keys --window W [--presses N] [--other | --focus-window W2]\n"
                 "       xmeasure press --window W F1 F2 ...\n"
                 "       xmeasure info --window W\n"
                 "       xmeasure fake [--duration S]\n");
    return 2;
  }
  // Parsing starts at 2 to skip the program's name and the command word.
  const xm::Options o = xm::ParseOptions(argc, argv, 2);
  const char* cmd = argv[1];
  if (!std::strcmp(cmd, "startup")) return xm::Startup(o);
  if (!std::strcmp(cmd, "ticks")) return xm::Ticks(o);
  if (!std::strcmp(cmd, "keys")) return xm::Keys(o);
  if (!std::strcmp(cmd, "press")) return xm::Press(o);
  if (!std::strcmp(cmd, "info")) return xm::Info(o);
  if (!std::strcmp(cmd, "fake")) return xm::Fake(o);
  std::fprintf(stderr, "xmeasure: unknown command %s\n", cmd);
  return 2;
}
