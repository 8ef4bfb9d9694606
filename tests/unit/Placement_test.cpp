// The Linux window's placement rules on what six window managers and sway did to the window
// (recorded traces, placement_traces/), and on a few moments made by hand.
#include "core/Placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/PlacementTrace.h"

using namespace sorvane;

namespace {

// The window at 96 DPI: the client area and the menu bar.
constexpr int kWidth = 196;
constexpr int kHeight = 323;

struct Trace {
  const char* name;
  const char* text;
};

const Trace kTraces[] = {
#include "PlacementTraces.inc"
};

std::string TraceText(const std::string& name) {
  for (const Trace& trace : kTraces)
    if (name == trace.name) return trace.text;
  ADD_FAILURE() << "no trace " << name;
  return {};
}

// Everything the rules asked for while the trace was replayed, and what closing saves then.
struct Replay {
  // What the program asked for when the trace was recorded, and what the rules ask now.
  std::vector<std::string> recorded, asked;
  std::vector<FramePoint> restores;
  int sizeStatesTakenBack = 0;
  int mappedAgain = 0;
  int lines = 0;
  std::optional<FramePoint> saved;
};

void Add(Replay& replay, const PlacementRequests& asked) {
  const std::optional<TraceEntry> line = ParseTraceLine(TraceAskedLine(0, asked));
  if (line) replay.asked.push_back(line->asked);
  if (asked.restoreTo) replay.restores.push_back(*asked.restoreTo);
  if (asked.removeSizeStates) ++replay.sizeStatesTakenBack;
  if (asked.mapAgain) ++replay.mappedAgain;
}

Replay ReplayTrace(const std::string& text) {
  Placement placement(kWidth, kHeight);
  Replay replay;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::optional<TraceEntry> entry = ParseTraceLine(line);
    if (!entry) {
      EXPECT_TRUE(line.empty() || line[0] == '#') << "not a trace line: " << line;
      continue;
    }
    ++replay.lines;
    if (entry->kind == TraceEntry::Kind::Asked) replay.recorded.push_back(entry->asked);
    if (entry->kind == TraceEntry::Kind::Move)
      Add(replay, placement.MoveFrame(entry->at, entry->ms));
    if (entry->kind == TraceEntry::Kind::Event)
      Add(replay, placement.Seen(entry->change, entry->facts, entry->ms));
  }
  replay.saved = placement.Position();
  return replay;
}

struct Expected {
  const char* trace;
  FramePoint saved;
  // The place the window is asked back to, when the window manager put it elsewhere.
  std::optional<FramePoint> asksBackTo;
  bool takesBackSizeStates = false;
  bool mapsAgain = false;
};

constexpr FramePoint kStored{200, 100}, kMoved{321, 234};
constexpr FramePoint kLeft{-50, 100}, kAbove{200, -10};
const Expected kExpected[] = {
    {"openbox_start_move", kMoved, std::nullopt, false, false},
    {"openbox_offscreen_left", kLeft, std::nullopt, false, false},
    {"openbox_above_top", kAbove, std::nullopt, false, false},
    {"openbox_states", kStored, std::nullopt, true, true},
    {"xfwm4_start_move", kMoved, std::nullopt, false, false},
    // xfwm4 keeps the title bar on the screen; the program asks once more.
    {"xfwm4_offscreen_left", kLeft, kLeft, false, false},
    {"xfwm4_above_top", kAbove, kAbove, false, false},
    {"xfwm4_states", kStored, std::nullopt, true, true},
    {"icewm_start_move", kMoved, std::nullopt, false, false},
    {"icewm_offscreen_left", kLeft, std::nullopt, false, false},
    {"icewm_above_top", kAbove, std::nullopt, false, false},
    {"icewm_states", kStored, std::nullopt, true, false},
    // mutter maps a window wholly on the screen and keeps it there.
    {"mutter_start_move", kMoved, std::nullopt, false, false},
    {"mutter_offscreen_left", kLeft, kLeft, false, false},
    {"mutter_above_top", kAbove, kAbove, false, false},
    {"mutter_states", kStored, std::nullopt, false, false},
    {"kwin_x11_start_move", kMoved, std::nullopt, false, false},
    {"kwin_x11_offscreen_left", kLeft, kLeft, false, false},
    {"kwin_x11_above_top", kAbove, kAbove, false, false},
    {"kwin_x11_states", kStored, std::nullopt, true, true},
    {"fluxbox_start_move", kMoved, std::nullopt, false, false},
    {"fluxbox_offscreen_left", kLeft, kLeft, false, false},
    {"fluxbox_above_top", kAbove, kAbove, false, false},
    {"fluxbox_states", kStored, std::nullopt, true, true},
    // sway centres the window at every map (542,350) and ignores every position asked for;
    // the user's own move lands the client at 323,259.
    {"sway_start", kStored, kStored, false, false},
    {"sway_start_move", {323, 259}, kStored, false, false},
    {"sway_offscreen_left", kLeft, kLeft, false, false},
    {"sway_states", kStored, kStored, true, false},
};

}  // namespace

// Each recorded run: what closing would save is the place the user gave (stored, or moved to),
// never where a window manager pulled the window or a refused state left it; what the window
// manager moved is asked back, and states it set are taken back.
TEST(Placement, RecordedRunsSaveTheUsersPlaceAndTakeBackWhatTheWindowManagerDid) {
  for (const Expected& want : kExpected) {
    SCOPED_TRACE(want.trace);
    const Replay replay = ReplayTrace(TraceText(want.trace));
    EXPECT_GT(replay.lines, 10);
    // The window manager's later answers in a trace are answers to what the program asked;
    // once the rules ask otherwise, the trace no longer tells what would happen: record it again.
    EXPECT_EQ(replay.asked, replay.recorded);
    ASSERT_TRUE(replay.saved.has_value());
    EXPECT_EQ(replay.saved->x, want.saved.x);
    EXPECT_EQ(replay.saved->y, want.saved.y);
    if (want.asksBackTo) {
      ASSERT_FALSE(replay.restores.empty());
      for (const FramePoint at : replay.restores) EXPECT_EQ(at, *want.asksBackTo);
    } else {
      EXPECT_TRUE(replay.restores.empty());
    }
    EXPECT_LE(replay.restores.size(), static_cast<std::size_t>(Placement::kMaxRequests));
    EXPECT_EQ(replay.sizeStatesTakenBack > 0, want.takesBackSizeStates);
    EXPECT_EQ(replay.mappedAgain > 0, want.mapsAgain);
  }
}

// A trace added to placement_traces/ gets its expectations above.
TEST(Placement, EveryRecordedTraceHasItsExpectations) {
  for (const Trace& trace : kTraces) {
    bool found = false;
    for (const Expected& want : kExpected) found = found || std::string(want.trace) == trace.name;
    EXPECT_TRUE(found) << trace.name;
  }
}

namespace {

WindowFacts At(FramePoint at, bool framed) {
  WindowFacts facts;
  facts.managed = true;
  facts.frame = at;
  facts.clientWidth = kWidth;
  facts.clientHeight = kHeight;
  facts.framed = framed;
  return facts;
}

}  // namespace

// Moments the traces do not hold: a move right after the window maps is the user's (a pager's)
// under a window manager that framed the window before mapping it, and the window manager's own
// placement under one that maps first (a compositor's); later, a move is the user's under both.
TEST(Placement, AMoveRightAfterMappingIsTheUsersOnlyOnceTheWindowManagerHasPlacedIt) {
  struct Case {
    const char* name;
    bool framed;
    std::int64_t moveAtMs;
    FramePoint saved;
  };
  const Case cases[] = {
      {"framed, moved at once", true, 20, {321, 234}},
      {"framed, moved later", true, 2000, {321, 234}},
      {"unframed, placed at once", false, 20, {200, 100}},
      {"unframed, moved later", false, 2000, {321, 234}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Placement placement(kWidth, kHeight);
    EXPECT_EQ(placement.MoveFrame({200, 100}, 0).moveTo, (FramePoint{200, 100}));
    placement.Seen(WindowChange::Mapped, At({200, 100}, c.framed), 10);
    PlacementRequests asked =
        placement.Seen(WindowChange::Configured, At({321, 234}, c.framed), c.moveAtMs);
    if (asked.armPutBack) {
      asked = placement.Seen(WindowChange::PutBackDue, At({321, 234}, c.framed), c.moveAtMs + 100);
      EXPECT_EQ(asked.restoreTo, (FramePoint{200, 100}));
    }
    // Quiet long after: the window manager has kept the window where it put it.
    placement.Seen(WindowChange::StatesChanged, At({321, 234}, c.framed), c.moveAtMs + 5000);
    EXPECT_EQ(placement.Position(), c.saved);
  }
}

TEST(PlacementTrace, LinesReadBackAsWritten) {
  WindowFacts facts = At({-50, 7}, true);
  facts.fullscreen = facts.demandsAttention = true;
  const std::optional<TraceEntry> event =
      ParseTraceLine(TraceEventLine(1234, WindowChange::PutBackDue, facts));
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->kind, TraceEntry::Kind::Event);
  EXPECT_EQ(event->ms, 1234);
  EXPECT_EQ(event->change, WindowChange::PutBackDue);
  EXPECT_EQ(event->facts.frame, (FramePoint{-50, 7}));
  EXPECT_TRUE(event->facts.managed && event->facts.fullscreen && event->facts.demandsAttention &&
              event->facts.framed);
  EXPECT_FALSE(event->facts.iconic || event->facts.maximised);
  const std::optional<TraceEntry> move = ParseTraceLine(TraceMoveLine(5, {3, -4}));
  ASSERT_TRUE(move.has_value());
  EXPECT_EQ(move->kind, TraceEntry::Kind::Move);
  EXPECT_EQ(move->at, (FramePoint{3, -4}));
  for (const char* bad : {"", "# a comment", "12 mapped 1,2", "12 mapped 1,2 3x4 odd",
                          "12 moved 1,2", "x move 1,2", "12 move 1;2"})
    EXPECT_FALSE(ParseTraceLine(bad).has_value()) << bad;
}

// A window manager that takes the state back but leaves the size it gave (sway after
// fullscreen): the window's own size is asked for at its place once the put-back delay has
// passed, and the place saved stays the user's.
TEST(Placement, ASizeLeftWithoutItsStateIsAskedBackAfterTheDelay) {
  Placement placement(kWidth, kHeight);
  placement.MoveFrame({200, 100}, 0);
  placement.Seen(WindowChange::Mapped, At({200, 100}, true), 10);
  WindowFacts fullscreen = At({0, 0}, true);
  fullscreen.clientWidth = 1280;
  fullscreen.clientHeight = 1024;
  fullscreen.fullscreen = true;
  EXPECT_TRUE(placement.Seen(WindowChange::StatesChanged, fullscreen, 2000).removeSizeStates);
  WindowFacts stateless = fullscreen;
  stateless.fullscreen = false;
  stateless.frame = {542, 350};
  // Such a size may also be a window manager on its way into a state: that is taken back.
  PlacementRequests asked = placement.Seen(WindowChange::Configured, stateless, 2001);
  EXPECT_TRUE(asked.removeSizeStates);
  EXPECT_TRUE(asked.armPutBack);
  asked = placement.Seen(WindowChange::Configured, stateless, 2002);
  EXPECT_FALSE(asked.removeSizeStates || asked.restoreTo.has_value());
  asked = placement.Seen(WindowChange::PutBackDue, stateless, 2101);
  EXPECT_EQ(asked.restoreTo, (FramePoint{200, 100}));
  EXPECT_EQ(placement.Position(), (FramePoint{200, 100}));
}
