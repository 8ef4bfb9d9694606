// The one way in: the order of a close around start-up, boxes and the drop-down's loop, and keys,
// menu picks and ticks as the entry hands them to the window's handlers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "fakes/Fakes.h"

using fakes::EventRig;
using sorvane::layout::MenuId;
using Lines = std::vector<std::string>;

namespace {

// The steps a close is made of, and whether start-up went on to show the window.
Lines Steps(const fakes::Journal& journal) {
  static const char* const kPrefixes[] = {"message", "end ",  "dismiss", "FreeHook", "write",
                                          "quit",    "close", "shown",   "not shown"};
  Lines out;
  for (const auto& line : journal.lines)
    for (const char* prefix : kPrefixes)
      if (line.rfind(prefix, 0) == 0) {
        out.push_back(line);
        break;
      }
  return out;
}

const Lines kShutDown = {"FreeHook", "write Window/Top=900", "write Window/Left=1500",
                         "write Window/Front="};
// The shut-down when start-up found no hook library to free.
const Lines kShutDownUnhooked = {"write Window/Top=900", "write Window/Left=1500",
                                 "write Window/Front="};

Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

TEST(Form1Events, Close_RunsItsStepsInOrder_WhereverItComes) {
  struct Case {
    const char* name;
    std::function<void(EventRig&)> during;  // set up before start-up
    std::function<void(EventRig&)> after;   // once start-up has returned
    Lines steps;
  } cases[] = {
      {"no close", nullptr, nullptr, {"shown"}},
      {"close after start-up", nullptr, [](EventRig& r) { r.events.Close(); },
       Join({{"shown", "end inner loops"}, kShutDown, {"quit"}})},
      {"close asked twice", nullptr,
       [](EventRig& r) {
         r.events.Close();
         r.events.Close();
       },
       Join({{"shown", "end inner loops"}, kShutDown, {"quit"}})},
      {"menu's close", nullptr, [](EventRig& r) { r.events.Command(MenuId::End); },
       Join({{"shown", "close", "end inner loops"}, kShutDown, {"quit"}})},
      {"close box during start-up's warning",
       [](EventRig& r) {
         r.hook.loadable = false;
         r.box.whileShown = [&r] { r.events.Close(); };
       },
       nullptr,
       Join({{"message 48 Sorvane", "end boxes", "end inner loops"},
             kShutDownUnhooked,
             {"quit", "not shown"}})},
      {"close asked twice during start-up",
       [](EventRig& r) {
         r.hook.loadable = false;
         r.box.whileShown = [&r] {
           r.events.Close();
           r.events.Close();
         };
       },
       nullptr,
       Join({{"message 48 Sorvane", "end boxes", "end boxes", "end inner loops"},
             kShutDownUnhooked,
             {"quit", "not shown"}})},
      {"session ends during start-up",
       [](EventRig& r) {
         r.hook.loadable = false;
         r.box.whileShown = [&r] { r.events.SessionEnds(); };
       },
       nullptr,
       Join({{"message 48 Sorvane", "end boxes", "end boxes", "end inner loops"},
             kShutDownUnhooked,
             {"quit", "not shown"}})},
      {"session ends after start-up", nullptr, [](EventRig& r) { r.events.SessionEnds(); },
       Join({{"shown", "end boxes", "end inner loops"}, kShutDown, {"quit"}})},
      // A second close ends the box the shut-down shows, and the shut-down goes on.
      {"close during the shut-down's warning",
       nullptr,
       [](EventRig& r) {
         r.store.failWrite = "The disk is full.";
         r.box.whileShown = [&r] { r.events.Close(); };
         r.events.Close();
       },
       {"shown", "end inner loops", "FreeHook", "write Window/Top=900", "message 48 Sorvane",
        "end inner loops", "write Window/Left=1500", "write Window/Front=", "quit"}},
      // The drop-down's loop returns only after the event: the close comes in again after it.
      {"close while the drop-down's loop runs", nullptr,
       [](EventRig& r) {
         r.loop.dropDownOpen = true;
         r.events.Close();
         r.loop.dropDownOpen = false;
         r.events.Close();
       },
       Join({{"shown", "dismiss drop-down", "end inner loops"}, kShutDown, {"quit"}})},
      {"window gone by an error during start-up",
       [](EventRig& r) {
         r.hook.loadable = false;
         r.box.whileShown = [&r] {
           r.loop.gone = true;
           r.events.Close();
         };
       },
       nullptr,
       {"message 48 Sorvane", "not shown"}},
      {"display gone after start-up", nullptr, [](EventRig& r) { r.events.ConnectionLost(); },
       Join({{"shown"}, kShutDown})},
      // The program ends at once, and start-up may not have read what the shut-down saves.
      {"display gone during start-up",
       [](EventRig& r) {
         r.hook.loadable = false;
         r.box.whileShown = [&r] { r.events.ConnectionLost(); };
       },
       nullptr,
       {"message 48 Sorvane", "shown"}},
  };
  for (const auto& c : cases) {
    EventRig rig;
    if (c.during) c.during(rig);
    const bool shown = rig.events.Start();
    rig.journal.Add(shown ? "shown" : "not shown");
    if (c.after) c.after(rig);
    EXPECT_EQ(Steps(rig.journal), c.steps) << c.name;
  }
}

// The display gone while start-up's warning is up: the window has not been shown, so the user
// has changed nothing a close would save, and nothing is written. Where a close would have
// written something other than the file holds (no file at all, Front=False that a close writes
// as True, a stored position on no monitor, never put back), that is what every start works out
// again from the file and the screens: the next start opens the window as this one would have.
TEST(Form1Events, DisplayGoneDuringStartUp_LeavesTheFileForTheNextStartAsItWas) {
  using Stored = std::map<std::string, std::map<std::string, std::string>>;
  struct Case {
    const char* name;
    Stored file;
  } cases[] = {
      {"no file", {}},
      {"Front=False", {{"Window", {{"Top", "1200"}, {"Left", "600"}, {"Front", "False"}}}}},
      {"a position on no monitor", {{"Window", {{"Top", "99999"}, {"Left", "99999"}}}}},
      {"durations and a position",
       {{"FTimer", {{"F1", "30"}}}, {"Window", {{"Top", "1200"}, {"Left", "600"}, {"Front", ""}}}}},
  };
  struct Opened {
    float left, top;
    bool front;
    std::wstring key;
    bool operator==(const Opened& o) const {
      return left == o.left && top == o.top && front == o.front && key == o.key;
    }
  };
  auto open = [](const Stored& file) {
    EventRig rig;
    rig.store.data = file;
    EXPECT_TRUE(rig.events.Start());
    return Opened{rig.window.Left(), rig.window.Top(), rig.front.Checked(), rig.key[0]->Caption()};
  };
  for (const Case& c : cases) {
    const Opened undisturbed = open(c.file);
    EventRig rig;
    rig.store.data = c.file;
    rig.hook.loadable = false;
    rig.box.whileShown = [&rig] { rig.events.ConnectionLost(); };
    (void)rig.events.Start();
    for (const auto& line : rig.journal.lines) EXPECT_NE(line.rfind("write", 0), 0u) << c.name;
    EXPECT_EQ(rig.store.data, c.file) << c.name;
    EXPECT_TRUE(open(rig.store.data) == undisturbed) << c.name;
  }
}

TEST(Form1Events, Press_IsTheFunctionKeyOfItsNumber) {
  for (int n : {-1, 0, 1, 5, 12, 13, 0x10001}) {
    EventRig rig;
    for (int key = 1; key <= 12; ++key) rig.Set("FTimer", "F" + std::to_string(key), "30");
    ASSERT_TRUE(rig.events.Start());
    rig.events.Press(n);
    for (int row = 0; row < 12; ++row)
      EXPECT_EQ(rig.time[static_cast<std::size_t>(row)]->Caption(), row == n - 1 ? L"30" : L"0")
          << "Press(" << n << "), row " << row;
    EXPECT_EQ(rig.timer.Enabled(), n >= 1 && n <= 12) << n;
  }
}

// Keys reach the rows while a close waits for the drop-down's loop, and nothing reaches the
// window once it has gone.
TEST(Form1Events, KeysAndTicks_ActUntilTheWindowHasGone) {
  struct Case {
    const char* name;
    std::function<void(EventRig&)> before;
    bool act;
  } cases[] = {
      {"at any time", nullptr, true},
      {"while a close waits for the drop-down's loop",
       [](EventRig& r) {
         r.loop.dropDownOpen = true;
         r.events.Close();
       },
       true},
      {"after the close", [](EventRig& r) { r.events.Close(); }, false},
      {"after an error ended the window", [](EventRig& r) { r.loop.gone = true; }, false},
  };
  for (const auto& c : cases) {
    EventRig rig;
    rig.Set("FTimer", "F1", "7");
    rig.Set("FTimer", "F3", "4");
    ASSERT_TRUE(rig.events.Start());
    rig.events.Press(3);
    if (c.before) c.before(rig);
    rig.events.KeyDown(sorvane::keys::kF1, sorvane::keys::kShiftMask);
    rig.events.Tick();
    EXPECT_EQ(rig.time[0]->Caption(), c.act ? L"6" : L"0") << c.name;
    EXPECT_EQ(rig.time[2]->Caption(), c.act ? L"3" : L"4") << c.name;
    EXPECT_EQ(rig.cover[2]->width(), c.act ? 25.0f : 0.0f) << c.name;
  }
}

// A key during start-up's warning restarts its row at once; the row initialisation that follows
// puts every row back at 0 with the timer off, as start-up leaves them.
TEST(Form1Events, KeyDuringStartUpWarning_IsUndoneByTheRowInitialisation) {
  EventRig rig;
  rig.hook.loadable = false;
  rig.Set("FTimer", "F1", "5");
  bool timerOnMeanwhile = false;
  rig.box.whileShown = [&rig, &timerOnMeanwhile] {
    rig.events.Press(1);
    timerOnMeanwhile = rig.timer.Enabled();
  };
  ASSERT_TRUE(rig.events.Start());
  EXPECT_TRUE(timerOnMeanwhile);
  EXPECT_EQ(rig.time[0]->Caption(), L"0");
  EXPECT_FALSE(rig.timer.Enabled());
  rig.events.Press(1);
  EXPECT_EQ(rig.time[0]->Caption(), L"5");
}

TEST(Form1Events, Command_RunsTheEntrysHandler) {
  struct Case {
    MenuId id;
    Lines journal;
  } cases[] = {
      {MenuId::Menu, {}},
      {MenuId::Sep01, {}},
      {MenuId::Front, {"M_FRONT checked", "SetWindowPos 4660 -1 100 60 200 299 80"}},
      {MenuId::End, Join({{"close", "end inner loops"}, kShutDown, {"quit"}})},
  };
  for (const auto& c : cases) {
    EventRig rig;
    ASSERT_TRUE(rig.events.Start());
    rig.journal.lines.clear();
    rig.events.Command(c.id);
    EXPECT_EQ(rig.journal.lines, c.journal) << static_cast<int>(c.id);
  }
}

namespace {

struct FakeClock : sorvane::IClock {
  std::int64_t now = 1'000'000'000;
  std::int64_t Now() const override { return now; }
  void AdvanceMs(int ms) { now += std::int64_t{ms} * 1'000'000; }
};

// An EventRig whose entry reads a clock, as both programs' do.
struct ClockedRig : fakes::EventRig {
  FakeClock clock;
  sorvane::Form1Events clocked{*form, loop, &clock};
};

}  // namespace

// The keyboard and a desktop's binding both see one key when an X program has the focus: one
// restart. A tick after every step takes the row below its duration, so each restart shows as
// the whole duration again.
TEST(Form1Events, OneKeySeenByTheKeyboardAndHandedOver_RestartsItsRowOnce) {
  using sorvane::keys::FunctionKey;
  using Step = std::function<void(ClockedRig&)>;
  const auto keyboard = [](int n) {
    return Step([n](ClockedRig& r) { r.clocked.KeyDown(FunctionKey(n - 1), 0); });
  };
  const auto modified = [](int n) {
    return Step(
        [n](ClockedRig& r) { r.clocked.KeyDown(FunctionKey(n - 1), sorvane::keys::kShiftMask); });
  };
  const auto handed = [](int n) { return Step([n](ClockedRig& r) { r.clocked.Press(n); }); };
  const auto after = [](int ms) { return Step([ms](ClockedRig& r) { r.clock.AdvanceMs(ms); }); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int restarts;  // of row 1
  } cases[] = {
      {"keyboard, then handed 499 ms later", {keyboard(1), after(499), handed(1)}, 1},
      {"handed, then keyboard 499 ms later", {handed(1), after(499), keyboard(1)}, 1},
      {"modified key, then handed", {modified(1), after(100), handed(1)}, 1},
      {"keyboard, then handed 500 ms later", {keyboard(1), after(500), handed(1)}, 2},
      {"handed twice at once", {handed(1), handed(1)}, 2},
      {"keyboard twice at once", {keyboard(1), keyboard(1)}, 2},
      {"a key held, then handed when let go",
       {keyboard(1), after(30), keyboard(1), after(30), keyboard(1), after(300), handed(1)},
       3},
      {"tapped twice, each handed too",
       {keyboard(1), after(100), handed(1), after(100), keyboard(1), after(100), handed(1)},
       2},
      {"handed, keyboard merged, handed again",
       {handed(1), after(100), keyboard(1), after(100), handed(1)},
       2},
      {"another key handed", {keyboard(2), after(100), handed(1)}, 1},
  };
  for (const auto& c : cases) {
    ClockedRig rig;
    rig.Set("FTimer", "F1", "10");
    rig.Set("FTimer", "F2", "10");
    ASSERT_TRUE(rig.clocked.Start());
    int restarts = 0;
    for (const auto& step : c.steps) {
      step(rig);
      if (rig.time[0]->Caption() == L"10") ++restarts;
      rig.clocked.Tick();
    }
    EXPECT_EQ(restarts, c.restarts) << c.name;
  }
}
