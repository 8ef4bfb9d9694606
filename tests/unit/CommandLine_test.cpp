// The program's arguments: which request each gives, and the texts printed about them.
#include "core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sorvane::command_line;

// An empty list gives Window, and an extra argument turns even a valid request into Usage. The
// number is decimal with at most two digits, so "07" is 7 but "001" is refused. "4294967299" is
// 2^32 + 3: a parser that wrapped at 32 bits would take it for key 3.
TEST(CommandLine, Parse_GivesOneRequestForEachWayOfCalling) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    // Runs from 1 to 12 with Action::Press and is 0 with every other action, so a refused number
    // such as 13 must not show up in the request.
    int key;
  } cases[] = {
      {{}, Action::Window, 0},
      {{"--press", "1"}, Action::Press, 1},
      {{"--press", "12"}, Action::Press, 12},
      {{"--press", "07"}, Action::Press, 7},
      {{"--press=3"}, Action::Press, 3},
      {{"--help"}, Action::Help, 0},
      {{"--version"}, Action::Version, 0},
      {{"--settings-path"}, Action::SettingsPath, 0},
      // N missing, not a number, outside 1..12
      {{"--press"}, Action::Usage, 0},
      {{"--press="}, Action::Usage, 0},
      {{"--press", ""}, Action::Usage, 0},
      {{"--press", "0"}, Action::Usage, 0},
      {{"--press", "13"}, Action::Usage, 0},
      {{"--press", "-3"}, Action::Usage, 0},
      {{"--press", "+3"}, Action::Usage, 0},
      {{"--press", "3a"}, Action::Usage, 0},
      {{"--press", " 3"}, Action::Usage, 0},
      {{"--press", "F3"}, Action::Usage, 0},
      {{"--press", "001"}, Action::Usage, 0},
      {{"--press", "4294967299"}, Action::Usage, 0},
      // any other wrong argument, or one too many
      {{"--press", "3", "4"}, Action::Usage, 0},
      {{"--press=3", "4"}, Action::Usage, 0},
      {{"--help", "--version"}, Action::Usage, 0},
      {{"--settings-path", "x"}, Action::Usage, 0},
      {{"-h"}, Action::Usage, 0},
      {{"--Press", "3"}, Action::Usage, 0},
      {{"3"}, Action::Usage, 0},
      {{""}, Action::Usage, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The brackets keep empty and blank arguments visible in a failure: {"--press", ""} shows as
    // [--press][].
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    // The second argument says whether --settings-path is offered; with false the same argument
    // gives Usage, as the next test checks.
    const Request r = Parse(c.arguments, true);
    EXPECT_EQ(r.action, c.action) << shown;
    EXPECT_EQ(r.key, c.key) << shown;
  }
}

TEST(CommandLine, SettingsPath_IsAUsageErrorWhereItIsNotOffered) {
  EXPECT_EQ(Parse({"--settings-path"}, false).action, Action::Usage);
  EXPECT_EQ(UsageLine("Sorvane.exe", false),
            "Usage: Sorvane.exe [--press N | --help | --version]\n");
  EXPECT_EQ(UsageLine("Sorvane", true),
            "Usage: Sorvane [--press N | --settings-path | --help | --version]\n");
}

TEST(CommandLine, Texts_AreWholeLines) {
  const std::string help = HelpText("Sorvane", true);
  // Searching backwards from position 0 can match only there, so a result of 0 means that the help
  // begins with the whole usage line.
  EXPECT_EQ(help.rfind(UsageLine("Sorvane", true), 0), 0u);
  EXPECT_NE(help.find("--press N"), std::string::npos);
  EXPECT_NE(help.find("--settings-path"), std::string::npos);
  EXPECT_EQ(HelpText("Sorvane.exe", false).find("--settings-path"), std::string::npos);
  EXPECT_EQ(help.back(), '\n');
  EXPECT_EQ(VersionLine("Sorvane", 1, 20), "Sorvane 1.20\n");
  EXPECT_EQ(NoCopyLine("Sorvane", 3), "Sorvane: no window of this program is open to take F3.\n");
}
