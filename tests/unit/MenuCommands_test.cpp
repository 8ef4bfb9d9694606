// The in-front switch and the close command.
#include <gtest/gtest.h>

#include "fakes/Fakes.h"

using fakes::Rig;
using Lines = std::vector<std::string>;

TEST(MenuCommands, InFrontSwitch_AlternatesMarkAndBand) {
  Rig rig;
  rig.form->M_FRONT_Click();
  EXPECT_TRUE(rig.front.Checked());
  rig.form->M_FRONT_Click();
  EXPECT_FALSE(rig.front.Checked());
  rig.form->M_FRONT_Click();
  EXPECT_EQ(rig.journal.lines,
            (Lines{"M_FRONT checked", "SetWindowPos 4660 -1 100 60 200 299 80", "M_FRONT unchecked",
                   "SetWindowPos 4660 -2 100 60 200 299 80", "M_FRONT checked",
                   "SetWindowPos 4660 -1 100 60 200 299 80"}));
}

TEST(MenuCommands, InFrontSwitch_PassesTheWindowRectangleInPixels) {
  struct Case {
    float left, top, width, height;
    const char* call;
  } cases[] = {
      {1500, 900, 3000, 4485, "SetWindowPos 4660 -1 100 60 200 299 80"},
      {-450, 900, 3000, 4485, "SetWindowPos 4660 -1 -30 60 200 299 80"},
      {-450, -15, 3000, 4485, "SetWindowPos 4660 -1 -30 -1 200 299 80"},
      {7.5, 22.5, 3000, 4485, "SetWindowPos 4660 -1 0 2 200 299 80"},  // halves to even
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.window.left = c.left;
    rig.window.top = c.top;
    rig.window.width = c.width;
    rig.window.height = c.height;
    rig.form->M_FRONT_Click();
    EXPECT_EQ(rig.journal.Matching("SetWindowPos"), Lines{c.call});
  }
}

TEST(MenuCommands, Close_AsksTheWindowToCloseAndUnloadRuns) {
  Rig rig;
  rig.form->Form_Load();
  rig.journal.lines.clear();
  rig.form->M_END_Click();
  ASSERT_FALSE(rig.journal.lines.empty());
  EXPECT_EQ(rig.journal.lines.front(), "close");
  EXPECT_EQ(rig.journal.lines[1], "FreeHook");
}
