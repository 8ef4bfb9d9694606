// The twelve countdown rows: initialisation, restart and tick, on the fakes.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

#include "fakes/Fakes.h"

using fakes::Rig;

namespace {

// Loads the window with F<row+1> set to `setting`.
void LoadWith(Rig& rig, int row, const std::string& setting) {
  rig.Set("FTimer", "F" + std::to_string(row + 1), setting);
  rig.form->Form_Load();
}

}  // namespace

TEST(Rows, Initialisation_FillsEveryRowFromItsSetting) {
  Rig rig;
  rig.Set("FTimer", "F1", "180");
  rig.Set("FTimer", "F3", "3min");
  rig.Set("FTimer", "F4", "abc");
  rig.Set("FTimer", "F9", "60");
  rig.Set("FTimer", "F10", "60");
  rig.Set("FTimer", "F12", "1.5");
  rig.form->Form_Load();

  const wchar_t* keys[12] = {L"F1  (180s)", L"F2  (0s)",  L"F3  (3s)", L"F4  (0s)",
                             L"F5  (0s)",   L"F6  (0s)",  L"F7  (0s)", L"F8  (0s)",
                             L"F9  (60s)",  L"F10 (60s)", L"F11 (0s)", L"F12 (1.5s)"};
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(rig.key[i]->Caption(), keys[i]);
    EXPECT_EQ(rig.time[i]->Caption(), L"0");
    EXPECT_EQ(rig.bar[i]->Caption(), L"");
    EXPECT_EQ(rig.cover[i]->Caption(), L"");
    EXPECT_EQ(rig.cover[i]->width(), 100.0f) << "every bar starts hidden";
    EXPECT_EQ(rig.cover[i]->widthWrites, 0);
  }
  EXPECT_EQ(rig.time[0]->Tag(), L"180");
  EXPECT_EQ(rig.time[11]->Tag(), L"1.5");
  EXPECT_FALSE(rig.timer.Enabled());
  EXPECT_EQ(rig.timer.interval, 1000);
  const auto timer = rig.journal.Matching("timer");
  EXPECT_EQ(timer, (std::vector<std::string>{"timer off", "timer interval 1000"}));
}

TEST(Rows, KeyCodesOutsideF1ToF12_ChangeNothing) {
  Rig rig;
  rig.form->Form_Load();
  for (std::int16_t code :
       std::initializer_list<std::int16_t>{111, 124, 27, 0, -1, 32767, -32768}) {
    std::int16_t k = code;
    rig.form->Form_KeyDown(k, 0);
    EXPECT_EQ(k, code);
  }
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(rig.cover[i]->widthWrites, 0);
  EXPECT_FALSE(rig.timer.Enabled());
}

TEST(Rows, EachFunctionKey_RestartsItsOwnRow_WhateverTheShiftState) {
  for (int row = 0; row < 12; ++row) {
    Rig rig;
    LoadWith(rig, row, "42");
    std::int16_t code = static_cast<std::int16_t>(112 + row);
    rig.form->Form_KeyDown(code, 7);
    EXPECT_EQ(code, 112 + row) << "the key is not swallowed";
    for (std::size_t i = 0; i < 12; ++i) {
      const bool pressed = i == static_cast<std::size_t>(row);
      EXPECT_EQ(rig.time[i]->Caption(), pressed ? L"42" : L"0") << row << " " << i;
      EXPECT_EQ(rig.cover[i]->width(), pressed ? 0.0f : 100.0f);
    }
    EXPECT_TRUE(rig.timer.Enabled());
  }
}

TEST(Rows, Ticks_CountDownAndShrinkTheBar) {
  struct Case {
    const char* setting;
    const wchar_t* afterRestart;
    std::vector<std::pair<const wchar_t*, float>> ticks;
  } cases[] = {
      {"4", L"4", {{L"3", 25.0f}, {L"2", 50.0f}, {L"1", 75.0f}, {L"0", 100.0f}, {L"0", 100.0f}}},
      {"3", L"3", {{L"2", 33.333332f}, {L"1", 66.666664f}, {L"0", 100.0f}}},
      {"1", L"1", {{L"0", 100.0f}}},
      {"1.5", L"1.5", {{L"1", 50.0f}, {L"0", 100.0f}}},
      {"2.5", L"2.5", {{L"1", 50.0f}, {L"0", 100.0f}}},
      {"0.5", L"0.5", {{L"0.5", 100.0f}, {L"0.5", 100.0f}}},
      {"abc", L"0", {{L"0", 100.0f}}},
      {"-5", L"0", {{L"0", 100.0f}}},
  };
  for (const Case& c : cases) {
    Rig rig;
    LoadWith(rig, 0, c.setting);
    rig.Press(112);
    EXPECT_EQ(rig.time[0]->Caption(), c.afterRestart) << c.setting;
    EXPECT_EQ(rig.cover[0]->width(), 0.0f) << c.setting;
    int n = 0;
    for (const auto& [text, width] : c.ticks) {
      rig.Tick();
      ++n;
      EXPECT_EQ(rig.time[0]->Caption(), text) << c.setting << " tick " << n;
      EXPECT_EQ(rig.cover[0]->width(), width) << c.setting << " tick " << n;
    }
  }
}

TEST(Rows, Duration180_RunsDownOverExactly180Ticks) {
  Rig rig;
  LoadWith(rig, 0, "180");
  EXPECT_EQ(rig.key[0]->Caption(), L"F1  (180s)");
  rig.Press(112);
  rig.Tick();
  EXPECT_EQ(rig.time[0]->Caption(), L"179");
  EXPECT_EQ(rig.cover[0]->width(), 0.5555556f);
  rig.Tick(178);
  EXPECT_EQ(rig.time[0]->Caption(), L"1");
  rig.Tick();
  EXPECT_EQ(rig.time[0]->Caption(), L"0");
  EXPECT_EQ(rig.cover[0]->width(), 100.0f);
  rig.Tick(3);
  EXPECT_EQ(rig.time[0]->Caption(), L"0");
  EXPECT_EQ(rig.cover[0]->width(), 100.0f);
}

TEST(Rows, RestartWhileRunning_StartsOverAndLeavesOtherRowsAlone) {
  Rig rig;
  rig.Set("FTimer", "F1", "100");
  rig.Set("FTimer", "F2", "50");
  rig.form->Form_Load();
  rig.Press(112);
  rig.Press(113);
  rig.Tick(8);
  EXPECT_EQ(rig.time[1]->Caption(), L"42");
  rig.Press(113);
  EXPECT_EQ(rig.time[1]->Caption(), L"50");
  EXPECT_EQ(rig.cover[1]->width(), 0.0f);
  EXPECT_EQ(rig.time[0]->Caption(), L"92");
  rig.Tick();
  EXPECT_EQ(rig.time[0]->Caption(), L"91");
  EXPECT_EQ(rig.time[1]->Caption(), L"49");
}

TEST(Rows, Timer_IsSwitchedOnOnceAndNeverOff) {
  Rig rig;
  LoadWith(rig, 0, "2");
  rig.journal.lines.clear();
  rig.Press(112);
  rig.Press(112);
  rig.Press(115);
  rig.Tick(10);
  EXPECT_EQ(rig.journal.Matching("timer"), std::vector<std::string>{"timer on"});
  EXPECT_TRUE(rig.timer.Enabled());
}

TEST(Rows, OutOfRangeDurations_AreClampedAtInitialisation) {
  struct Case {
    const char* setting;
    const wchar_t* key;
  } cases[] = {{"40000", L"F1  (32767s)"},
               {"99999999999999999999", L"F1  (32767s)"},
               {"-5", L"F1  (0s)"},
               {"1e9", L"F1  (1s)"}};
  for (const Case& c : cases) {
    Rig rig;
    LoadWith(rig, 0, c.setting);
    EXPECT_EQ(rig.key[0]->Caption(), c.key) << c.setting;
    rig.Press(112);
    rig.Tick(3);
    EXPECT_GE(rig.cover[0]->width(), 0.0f);
    EXPECT_LE(rig.cover[0]->width(), 100.0f);
  }
}

TEST(Rows, LongSettingValue_IsCutTo255Units) {
  Rig rig;
  LoadWith(rig, 0, "1" + std::string(9999, '0'));
  EXPECT_EQ(rig.store.lastSize, 256u);
  EXPECT_EQ(rig.key[0]->Caption(), L"F1  (32767s)");
}
