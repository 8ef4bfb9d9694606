// The start-up and shut-down sequences, their order and the saved window state.
#include <gtest/gtest.h>

#include "fakes/Fakes.h"

using fakes::Rig;
using Lines = std::vector<std::string>;

namespace {

Lines WithoutReadsOf(const Lines& lines, const std::string& section) {
  Lines out;
  for (const auto& l : lines)
    if (l.rfind("read " + section, 0) != 0) out.push_back(l);
  return out;
}

}  // namespace

TEST(Startup, RunsEveryStepInOrder) {
  Rig rig;
  rig.Set("Window", "Top", "1200");
  rig.Set("Window", "Left", "600");
  rig.Set("Window", "Front", "True");
  rig.form->Form_Load();

  Lines expected = {"persistent on",
                    "screen width",
                    "line 0,0 28800,0 color 16",
                    "screen width",
                    "line 0,1 28800,1 color 20",
                    "persistent off",
                    "caption Sorvane Ver1.00",
                    "hook load",
                    "SetHook 4660"};
  for (int i = 1; i <= 12; ++i) expected.push_back("read FTimer/F" + std::to_string(i));
  const Lines tail = {"timer off",
                      "timer interval 1000",
                      "read Window/Top",
                      "read Window/Top",
                      "read Window/Left",
                      "read Window/Left",
                      "monitor? 40 80 200 299",
                      "set top 1200",
                      "set left 600",
                      "read Window/Front",
                      "M_FRONT checked",
                      "SetWindowPos 4660 -1 40 80 200 299 80"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(rig.journal.lines, expected);
  EXPECT_EQ(Mod_IniFile::IniPath, L"D:\\Tools\\Sorvane.ini");
  EXPECT_EQ(rig.store.lastFile, "D:\\Tools\\Sorvane.ini");
}

TEST(Startup, NoSettingsFile_KeepsCreationPositionAndOrdinaryBand) {
  Rig rig;
  rig.form->Form_Load();
  EXPECT_EQ(rig.window.left, 1500);
  EXPECT_EQ(rig.window.top, 900);
  EXPECT_FALSE(rig.front.Checked());
  EXPECT_TRUE(rig.journal.Matching("SetWindowPos").empty());
  EXPECT_TRUE(rig.box.shown.empty());
}

TEST(Startup, RestoresEachStoredValueOnItsOwn) {
  struct Case {
    const char* top;  // nullptr: key absent
    const char* left;
    const char* front;
    float wantTop, wantLeft;
    bool wantFront;
  } cases[] = {
      {"1200", "600", nullptr, 1200, 600, false},
      {"1200", nullptr, nullptr, 1200, 1500, false},
      {"1200", "", nullptr, 1200, 1500, false},
      {"-300", "-450", nullptr, -300, -450, false},
      {"abc", "600", nullptr, 900, 600, false},
      {"1e99", "12.5", nullptr, 900, 12, false},
      {"99999999999", "600", nullptr, 900, 600, false},
      {nullptr, nullptr, "True", 900, 1500, true},
      {nullptr, nullptr, "False", 900, 1500, true},
      {nullptr, nullptr, "0", 900, 1500, true},
      {nullptr, nullptr, "", 900, 1500, false},
  };
  for (const auto& c : cases) {
    Rig rig;
    if (c.top) rig.Set("Window", "Top", c.top);
    if (c.left) rig.Set("Window", "Left", c.left);
    if (c.front) rig.Set("Window", "Front", c.front);
    rig.form->Form_Load();
    const std::string at = std::string(c.top ? c.top : "-") + "/" + (c.left ? c.left : "-");
    EXPECT_EQ(rig.window.top, c.wantTop) << at;
    EXPECT_EQ(rig.window.left, c.wantLeft) << at;
    EXPECT_EQ(rig.front.Checked(), c.wantFront) << (c.front ? c.front : "-");
    EXPECT_TRUE(rig.box.shown.empty());
  }
}

TEST(Startup, PositionOnNoMonitor_IsNotRestored) {
  Rig rig;
  rig.Set("Window", "Top", "900");
  rig.Set("Window", "Left", "45000");  // x = 3000 px, right of the only 1920-pixel monitor
  rig.form->Form_Load();
  EXPECT_EQ(rig.window.left, 1500);
  EXPECT_EQ(rig.window.top, 900);
  EXPECT_TRUE(rig.journal.Matching("set ").empty());
}

TEST(Startup, PositionPartlyOffScreen_IsRestoredUnchanged) {
  Rig rig;
  rig.Set("Window", "Top", "-1500");
  rig.Set("Window", "Left", "-2000");
  rig.form->Form_Load();
  EXPECT_EQ(rig.window.left, -2000);
  EXPECT_EQ(rig.window.top, -1500);
}

TEST(Startup, MissingHookLibrary_WarnsOnceAndGoesOn) {
  Rig rig;
  rig.hook.loadable = false;
  rig.Set("FTimer", "F1", "5");
  rig.form->Form_Load();
  ASSERT_EQ(rig.box.shown.size(), 1u);
  EXPECT_NE(rig.box.shown[0].find(L"D:\\Tools\\KeyHook.dll"), std::wstring::npos);
  EXPECT_NE(rig.box.shown[0].find(L"The specified module could not be found."), std::wstring::npos);
  EXPECT_EQ(rig.journal.Matching("message"), Lines{"message 48 Sorvane"});
  EXPECT_TRUE(rig.journal.Matching("SetHook").empty());
  EXPECT_EQ(rig.key[0]->Caption(), L"F1  (5s)");
  rig.Press(112);
  EXPECT_EQ(rig.time[0]->Caption(), L"5");

  std::int16_t cancel = 0;
  rig.form->Form_Unload(cancel);
  EXPECT_TRUE(rig.journal.Matching("FreeHook").empty());
  EXPECT_EQ(rig.journal.Matching("write").size(), 3u);
}

TEST(Shutdown, FreesTheHookThenWritesTopLeftFront) {
  Rig rig;
  rig.form->Form_Load();
  rig.window.top = -300;
  rig.window.left = 750;
  rig.journal.lines.clear();
  std::int16_t cancel = 0;
  rig.form->Form_Unload(cancel);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(rig.journal.lines, (Lines{"FreeHook", "write Window/Top=-300", "write Window/Left=750",
                                      "write Window/Front="}));
}

TEST(Shutdown, InFrontState_IsWrittenAsTrue_AndRestoredNextTime) {
  std::map<std::string, std::map<std::string, std::string>> file;
  {
    Rig rig;
    rig.form->Form_Load();
    rig.form->M_FRONT_Click();
    rig.form->M_END_Click();
    file = rig.store.data;
  }
  EXPECT_EQ(file["Window"]["Front"], "True");
  Rig next;
  next.store.data = file;
  next.form->Form_Load();
  EXPECT_TRUE(next.front.Checked());
  EXPECT_EQ(next.journal.Matching("SetWindowPos"), Lines{"SetWindowPos 4660 -1 100 60 200 299 80"});
}

TEST(Shutdown, StartAndCloseWithoutMoving_WritesBackTheSamePosition) {
  Rig rig;
  rig.Set("Window", "Top", "1200");
  rig.Set("Window", "Left", "-450");
  rig.Set("Window", "Front", "");
  rig.form->Form_Load();
  rig.form->M_END_Click();
  EXPECT_EQ(rig.store.data["Window"]["Top"], "1200");
  EXPECT_EQ(rig.store.data["Window"]["Left"], "-450");
  EXPECT_EQ(rig.store.data["Window"]["Front"], "");
}

TEST(Shutdown, RunsOnceHoweverManyClosingPathsFire) {
  Rig rig;
  rig.form->Form_Load();
  rig.journal.lines.clear();
  rig.form->M_END_Click();
  std::int16_t cancel = 0;
  rig.form->Form_Unload(cancel);
  // A later close request must still let the window go.
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(WithoutReadsOf(rig.journal.Matching("FreeHook"), ""), Lines{"FreeHook"});
  EXPECT_EQ(rig.journal.Matching("write").size(), 3u);
  EXPECT_TRUE(rig.form->Unloaded());
}

TEST(Shutdown, CancelledClose_SavesNothing_AndTheNextCloseRunsTheWholeSequence) {
  Rig rig;
  rig.form->Form_Load();
  rig.window.top = -300;
  rig.window.left = 750;
  rig.journal.lines.clear();
  std::int16_t cancel = 1;
  rig.form->Form_Unload(cancel);
  EXPECT_EQ(cancel, 1);
  EXPECT_TRUE(rig.journal.lines.empty());
  EXPECT_FALSE(rig.form->Unloaded());
  EXPECT_TRUE(rig.store.data["Window"].empty());

  cancel = 0;
  rig.form->Form_Unload(cancel);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(rig.journal.lines, (Lines{"FreeHook", "write Window/Top=-300", "write Window/Left=750",
                                      "write Window/Front="}));
  EXPECT_TRUE(rig.form->Unloaded());
}

TEST(Shutdown, SavesNothingOfTheRows) {
  Rig rig;
  rig.Set("FTimer", "F1", "30");
  rig.form->Form_Load();
  rig.Press(112);
  rig.Tick(5);
  rig.form->M_END_Click();
  EXPECT_EQ(rig.store.data["FTimer"], (std::map<std::string, std::string>{{"F1", "30"}}));
  EXPECT_EQ(rig.store.data["Window"].size(), 3u);
}

// A close asked for while start-up shows its warning (a signal, the close box, log-off) waits
// until start-up has run, then saves what start-up restored, once.
TEST(Shutdown, CloseDuringStartUp_WaitsForStartUp_ThenSavesTheRestoredState) {
  fakes::EventRig rig;
  rig.hook.loadable = false;
  rig.Set("Window", "Top", "1200");
  rig.Set("Window", "Left", "600");
  rig.Set("Window", "Front", "True");
  bool unloadedMeanwhile = true;
  rig.box.whileShown = [&] {
    rig.events.Close();
    unloadedMeanwhile = rig.form->Unloaded() || !rig.journal.Matching("write").empty();
  };
  EXPECT_FALSE(rig.events.Start());
  EXPECT_FALSE(unloadedMeanwhile);
  EXPECT_TRUE(rig.events.Closed());
  EXPECT_EQ(rig.journal.Matching("write"),
            (Lines{"write Window/Top=1200", "write Window/Left=600", "write Window/Front=True"}));
  EXPECT_EQ(rig.journal.Matching("quit"), Lines{"quit"});
}

TEST(Startup, WithoutACloseDuringIt_StartReportsNone_AndLaterClosesRunAtOnce) {
  fakes::EventRig rig;
  rig.hook.loadable = false;
  EXPECT_TRUE(rig.events.Start());
  EXPECT_FALSE(rig.form->Unloaded());
  rig.events.Close();
  EXPECT_TRUE(rig.form->Unloaded());
  EXPECT_TRUE(rig.events.Closed());
}
