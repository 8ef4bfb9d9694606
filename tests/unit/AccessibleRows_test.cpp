// The rows as a screen reader reads them, on the fakes: names, values, states, places, and what
// is worth telling (a restart, a row reaching zero) as against the ticks that only count.
#include "core/AccessibleRows.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/DisplayScale.h"
#include "fakes/Fakes.h"

using fakes::Rig;
using sorvane::AccessibleRows;
using sorvane::RowState;
using sorvane::SpokenLanguage;
using sorvane::layout::LabelRect;

namespace {

// Writes what it is told into the rig's journal: "row restarted 3", "row finished 3".
class RowEventsJournal final : public sorvane::IRowEvents {
 public:
  explicit RowEventsJournal(fakes::Journal& journal) : journal_(journal) {}
  void RowRestarted(int row) override { journal_.Add("row restarted " + std::to_string(row)); }
  void RowFinished(int row) override { journal_.Add("row finished " + std::to_string(row)); }

 private:
  fakes::Journal& journal_;
};

// The window on fakes with the rows' model between the form and a journal of what it tells.
struct ReadRig {
  Rig rig;
  AccessibleRows rows;
  RowEventsJournal told{rig.journal};

  explicit ReadRig(std::initializer_list<std::pair<const char*, const char*>> durations = {},
                   SpokenLanguage language = SpokenLanguage::English)
      : rows(rig.controls, language) {
    rows.SetListener(&told);
    rig.services.rowEvents = &rows;
    rig.form = std::make_unique<sorvane::Form1>(rig.controls, rig.services);
    for (const auto& [key, value] : durations) rig.Set("FTimer", key, value);
    rig.form->Form_Load();
  }
  std::vector<std::string> Told() const { return rig.journal.Matching("row "); }
  void Press(int row) { rig.Press(static_cast<std::int16_t>(112 + row)); }
};

std::string Text(const LabelRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

bool Inside(const LabelRect& inner, const LabelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

TEST(AccessibleRows, BeforeAnyKey_EachRowIsNamedByItsKeyLabelAndShowsZero) {
  ReadRig read({{"F1", "10"}, {"F3", "30"}, {"F4", "1"}, {"F12", "1.5"}});
  const std::pair<int, const wchar_t*> names[] = {{0, L"F1  (10s)"},
                                                  {1, L"F2  (0s)"},
                                                  {2, L"F3  (30s)"},
                                                  {9, L"F10 (0s)"},
                                                  {11, L"F12 (1.5s)"}};
  for (const auto& [row, name] : names) EXPECT_EQ(read.rows.Name(row), name) << row;
  for (int row = 0; row < 12; ++row) {
    EXPECT_EQ(read.rows.Value(row), L"0") << row;
    EXPECT_EQ(read.rows.State(row), RowState::NotStarted) << row;
    EXPECT_EQ(read.rows.Shortcut(row), L"F" + std::to_wstring(row + 1));
  }
  EXPECT_EQ(read.rows.Current(), -1);
  EXPECT_TRUE(read.Told().empty());
}

// Spoken, the key and the duration in words, as a synthesizer would not guess them, in either
// language; with the seconds left once the row has counted two of them.
TEST(AccessibleRows, SpokenNames_InEnglishAndJapanese_BeforeTheKeyAndTwoTicksAfter) {
  struct Case {
    int row;
    SpokenLanguage language;
    const wchar_t* name;
    const wchar_t* withValue;  // before any key
    const wchar_t* afterTwoTicks;
  } cases[] = {
      {0, SpokenLanguage::English, L"F1, 10 seconds", L"F1, 10 seconds, 0", L"F1, 10 seconds, 8"},
      {1, SpokenLanguage::English, L"F2, 0 seconds", L"F2, 0 seconds, 0", L"F2, 0 seconds, 0"},
      {3, SpokenLanguage::English, L"F4, 1 second", L"F4, 1 second, 0", L"F4, 1 second, 0"},
      {9, SpokenLanguage::English, L"F10, 0 seconds", L"F10, 0 seconds, 0", L"F10, 0 seconds, 0"},
      {10, SpokenLanguage::English, L"F11, 0.4 seconds", L"F11, 0.4 seconds, 0",
       L"F11, 0.4 seconds, 0.4"},
      {11, SpokenLanguage::English, L"F12, 1.5 seconds", L"F12, 1.5 seconds, 0",
       L"F12, 1.5 seconds, 0"},
      {0, SpokenLanguage::Japanese, L"F1、10秒", L"F1、10秒、0", L"F1、10秒、8"},
      {1, SpokenLanguage::Japanese, L"F2、0秒", L"F2、0秒、0", L"F2、0秒、0"},
      {3, SpokenLanguage::Japanese, L"F4、1秒", L"F4、1秒、0", L"F4、1秒、0"},
      {9, SpokenLanguage::Japanese, L"F10、0秒", L"F10、0秒、0", L"F10、0秒、0"},
      {10, SpokenLanguage::Japanese, L"F11、0.4秒", L"F11、0.4秒、0", L"F11、0.4秒、0.4"},
      {11, SpokenLanguage::Japanese, L"F12、1.5秒", L"F12、1.5秒、0", L"F12、1.5秒、0"},
  };
  for (const Case& c : cases) {
    ReadRig read({{"F1", "10"}, {"F4", "1"}, {"F11", "0.4"}, {"F12", "1.5"}}, c.language);
    EXPECT_EQ(read.rows.Language(), c.language);
    EXPECT_EQ(read.rows.SpokenName(c.row), c.name) << c.row;
    EXPECT_EQ(read.rows.SpokenNameAndValue(c.row), c.withValue) << c.row;
    read.Press(c.row);
    read.rig.Tick(2);
    EXPECT_EQ(read.rows.SpokenName(c.row), c.name) << c.row << ": the name stays";
    EXPECT_EQ(read.rows.SpokenNameAndValue(c.row), c.afterTwoTicks) << c.row;
  }
}

TEST(AccessibleRows, ValueFollowsTheTimeLabel_TwoTicksAfterTheKey) {
  ReadRig read({{"F3", "30"}});
  read.Press(2);
  EXPECT_EQ(read.rows.Value(2), L"30");
  read.rig.Tick(2);
  EXPECT_EQ(read.rows.Value(2), L"28");
  EXPECT_EQ(read.rows.State(2), RowState::Running);
  EXPECT_EQ(read.rows.Value(1), L"0") << "a row not pressed stays as it was";
  EXPECT_EQ(read.rows.State(1), RowState::NotStarted);
}

// Each duration: what the key tells, the state right after it, and at which tick the row tells
// that it reached zero (none for a duration that rounds to no whole second).
TEST(AccessibleRows, OneRestartAndOneReachingOfZero_NothingAtTheOtherTicks) {
  struct Case {
    const char* duration;
    RowState afterKey;
    int finishesAtTick;  // 0: never
    const wchar_t* valueAtEnd;
  } cases[] = {
      {"4", RowState::Running, 4, L"0"},    {"1", RowState::Running, 1, L"0"},
      {"1.5", RowState::Running, 2, L"0"},  {"3min", RowState::Running, 3, L"0"},
      {"0", RowState::Finished, 0, L"0"},   {"0.4", RowState::Finished, 0, L"0.4"},
      {"abc", RowState::Finished, 0, L"0"},
  };
  for (const Case& c : cases) {
    ReadRig read({{"F5", c.duration}});
    read.Press(4);
    EXPECT_EQ(read.Told(), std::vector<std::string>{"row restarted 4"}) << c.duration;
    EXPECT_EQ(read.rows.State(4), c.afterKey) << c.duration;
    for (int tick = 1; tick <= 6; ++tick) {
      read.rig.Tick();
      std::vector<std::string> wanted{"row restarted 4"};
      if (c.finishesAtTick != 0 && tick >= c.finishesAtTick) wanted.push_back("row finished 4");
      EXPECT_EQ(read.Told(), wanted) << c.duration << " tick " << tick;
    }
    EXPECT_EQ(read.rows.State(4), RowState::Finished) << c.duration;
    EXPECT_EQ(read.rows.Value(4), c.valueAtEnd) << c.duration;
  }
}

TEST(AccessibleRows, KeyAgain_RestartsARunningOrFinishedRow_AndOnlyTheNewRunFinishes) {
  ReadRig read({{"F2", "3"}});
  read.Press(1);
  read.rig.Tick(2);
  read.Press(1);
  EXPECT_EQ(read.rows.State(1), RowState::Running);
  read.rig.Tick(2);
  EXPECT_EQ(read.Told(), (std::vector<std::string>{"row restarted 1", "row restarted 1"}))
      << "the first run was cut short and never reached zero";
  read.rig.Tick();
  read.Press(1);
  read.rig.Tick();
  EXPECT_EQ(read.Told(), (std::vector<std::string>{"row restarted 1", "row restarted 1",
                                                   "row finished 1", "row restarted 1"}));
  EXPECT_EQ(read.rows.State(1), RowState::Running);
  EXPECT_EQ(read.rows.Value(1), L"2");
}

TEST(AccessibleRows, RowsSideBySide_EachTellsOfItself_AndTheFocusRestsOnTheLastKey) {
  ReadRig read({{"F1", "2"}, {"F6", "1"}, {"F12", "5"}});
  read.Press(11);
  read.Press(0);
  EXPECT_EQ(read.rows.Current(), 0);
  read.Press(5);
  EXPECT_EQ(read.rows.Current(), 5);
  read.rig.Tick(2);
  EXPECT_EQ(read.Told(),
            (std::vector<std::string>{"row restarted 11", "row restarted 0", "row restarted 5",
                                      "row finished 5", "row finished 0"}));
  EXPECT_EQ(read.rows.Current(), 5) << "reaching zero does not move the focus";
  EXPECT_EQ(read.rows.State(11), RowState::Running);
  EXPECT_EQ(read.rows.Value(11), L"3");
}

TEST(AccessibleRows, KeysOutsideF1ToF12_TellNothing) {
  ReadRig read({{"F1", "5"}});
  for (std::int16_t code : std::initializer_list<std::int16_t>{111, 124, 27, 0, -1})
    read.rig.Press(code);
  read.rig.Tick(6);
  EXPECT_TRUE(read.Told().empty());
  EXPECT_EQ(read.rows.Current(), -1);
}

TEST(AccessibleRows, WithoutAListener_TheModelStillFollowsTheRows) {
  Rig rig;
  AccessibleRows rows(rig.controls, SpokenLanguage::English);
  rig.services.rowEvents = &rows;
  rig.form = std::make_unique<sorvane::Form1>(rig.controls, rig.services);
  rig.Set("FTimer", "F2", "1");
  rig.form->Form_Load();
  rig.Press(113);
  EXPECT_EQ(rows.State(1), RowState::Running);
  rig.Tick();
  EXPECT_EQ(rows.State(1), RowState::Finished);
}

// A row is its key label, bar and time label together: x 8..188, y 8..29 for the first row at 96
// DPI, each edge scaled to the nearest device pixel (a half to the even one).
TEST(AccessibleRows, Bounds_TheRowsLabelsTogether_AtEachScale) {
  struct Case {
    int dpi;
    const char* first;
    const char* last;
  } cases[] = {
      {96, "8,8 180x21", "8,272 180x21"},
      {120, "10,10 225x26", "10,340 225x26"},
      {144, "12,12 270x32", "12,408 270x32"},
      {192, "16,16 360x42", "16,544 360x42"},
  };
  ReadRig read;
  for (const Case& c : cases) {
    EXPECT_EQ(Text(read.rows.Bounds(0, c.dpi)), c.first) << c.dpi;
    EXPECT_EQ(Text(read.rows.Bounds(11, c.dpi)), c.last) << c.dpi;
  }
}

TEST(AccessibleRows, Bounds_HoldTheirLabels_LieInTheClientArea_AndNeverOverlap) {
  ReadRig read;
  for (int dpi : {48, 96, 110, 120, 144, 168, 192, 240, 288, 960}) {
    const LabelRect client{0, 0, sorvane::layout::ClientWidthAt(dpi),
                           sorvane::layout::ClientHeightAt(dpi)};
    for (int row = 0; row < 12; ++row) {
      const LabelRect r = read.rows.Bounds(row, dpi);
      EXPECT_TRUE(Inside(r, client)) << dpi << " row " << row << " " << Text(r);
      for (const auto& style : sorvane::layout::kLabelStyles) {
        const LabelRect label = sorvane::layout::ToDevice(sorvane::layout::RectOf(style, row), dpi);
        EXPECT_TRUE(Inside(label, r)) << dpi << " row " << row << " " << Text(label);
      }
      if (row > 0) {
        const LabelRect above = read.rows.Bounds(row - 1, dpi);
        EXPECT_LE(above.y + above.height, r.y) << dpi << " row " << row;
      }
    }
  }
}

TEST(AccessibleRows, RowAt_FindsTheRowUnderAPoint_AndNoneBetweenRows) {
  struct Case {
    int dpi, x, y, row;
  } cases[] = {
      {96, 8, 8, 0},      {96, 187, 28, 0},   {96, 188, 28, -1},   {96, 7, 8, -1},
      {96, 100, 29, -1},  {96, 100, 32, 1},   {96, 50, 80, 3},     {96, 100, 292, 11},
      {96, 100, 293, -1}, {144, 11, 12, -1},  {144, 12, 12, 0},    {144, 150, 43, 0},
      {144, 150, 44, -1}, {144, 150, 120, 3}, {144, 281, 439, 11}, {192, 20, 64, 1},
  };
  ReadRig read;
  for (const Case& c : cases)
    EXPECT_EQ(read.rows.RowAt(c.x, c.y, c.dpi), c.row) << c.dpi << " " << c.x << "," << c.y;
}
