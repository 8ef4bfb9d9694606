// The fixed layout of the timer window as data: every label, the menu tree and the timer.
// Both backends build their controls from these tables and repeat no coordinate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/Ports.h"

namespace sorvane::layout {

constexpr int kTwipsPerPixel = 15;
constexpr int kRows = 12;

// Client area below the menu bar.
constexpr int kClientWidthTwips = 2940;
constexpr int kClientHeightTwips = 4485;
constexpr int kClientWidth = kClientWidthTwips / kTwipsPerPixel;    // 196
constexpr int kClientHeight = kClientHeightTwips / kTwipsPerPixel;  // 299

constexpr int kTimerIntervalMs = 1000;
constexpr bool kTimerEnabledAtCreation = true;

// The bar's fixed light cyan.
constexpr std::uint8_t kBarRed = 128, kBarGreen = 255, kBarBlue = 255;

enum class LabelArray { Key, Bar, Cover, Time };
enum class Border { None, Sunken, Flat };
enum class Align { Left, Center };

// A colour: a system colour, or the bar's fixed light cyan.
struct Color {
  bool fixed;
  SysColor system;
  constexpr bool IsBarCyan() const { return fixed; }
};
constexpr Color System(SysColor c) { return {false, c}; }
constexpr Color kBarCyan{true, SysColor::Window};

struct LabelStyle {
  LabelArray array;
  const wchar_t* caption;  // placeholder shown before row initialisation
  int leftTwips;
  int firstTopTwips;  // top of row 0; row i lies i * kRowPitchTwips lower
  int widthTwips;
  int heightTwips;
  Border border;
  bool transparent;
  Color background;
  Color text;
  Align align;
};

constexpr int kRowPitchTwips = 360;

// In paint order, bottom to top: the cover hides the bar's run-down share, the time text
// stays readable over both. Key labels overlap nothing.
constexpr std::array<LabelStyle, 4> kLabelStyles{{
    {LabelArray::Key, L"Key", 120, 120, 1155, 255, Border::Sunken, false, System(SysColor::BtnFace),
     System(SysColor::BtnText), Align::Left},
    {LabelArray::Bar, L"Bar", 1320, 120, 1500, 255, Border::Flat, false, kBarCyan,
     System(SysColor::WindowText), Align::Left},
    {LabelArray::Cover, L"Bar2", 1320, 120, 1500, 255, Border::Flat, false,
     System(SysColor::Window), System(SysColor::WindowText), Align::Left},
    {LabelArray::Time, L"Time", 1320, 180, 1500, 255, Border::None, true, System(SysColor::Window),
     System(SysColor::WindowText), Align::Center},
}};

constexpr SysColor kWindowBackground = SysColor::BtnFace;

// Where a label array's style stands in kLabelStyles, which is also its place in the stacking.
constexpr std::size_t StyleIndex(LabelArray array) {
  std::size_t i = 0;
  while (i < kLabelStyles.size() && kLabelStyles[i].array != array) ++i;
  return i;
}
constexpr const LabelStyle& StyleOf(LabelArray array) { return kLabelStyles[StyleIndex(array)]; }
// Where row `row` of a label array stands among all 48 labels kept array by array in
// kLabelStyles' order, row by row: the order both backends keep and paint their labels in.
constexpr std::size_t LabelIndex(LabelArray array, int row) {
  return StyleIndex(array) * kRows + static_cast<std::size_t>(row);
}
static_assert(StyleIndex(LabelArray::Key) < kLabelStyles.size() &&
                  StyleIndex(LabelArray::Bar) < kLabelStyles.size() &&
                  StyleIndex(LabelArray::Cover) < kLabelStyles.size() &&
                  StyleIndex(LabelArray::Time) < kLabelStyles.size(),
              "every label array has its style");

// A position or size in twips as whole pixels: the nearest pixel, a half to the even one;
// beyond 32 bits it saturates.
std::int32_t TwipsToPixels(float twips);
// Whole pixels as twips, the product rounded once to single precision.
constexpr float PixelsToTwips(std::int64_t pixels) {
  return static_cast<float>(pixels * kTwipsPerPixel);
}

// One label of the window, in pixels of the client area.
struct LabelRect {
  int x, y, width, height;
};

constexpr LabelRect RectOf(const LabelStyle& s, int row) {
  return {s.leftTwips / kTwipsPerPixel, (s.firstTopTwips + kRowPitchTwips * row) / kTwipsPerPixel,
          s.widthTwips / kTwipsPerPixel, s.heightTwips / kTwipsPerPixel};
}

// The whole pixels a cover of the given width hides: rounded to the nearest pixel (a half to
// the even one) and kept within the bar.
int CoverPixels(float width);

// The menu tree: one drop-down on the menu bar with three entries.
enum class MenuId { Menu, Front, Sep01, End };
struct MenuEntry {
  MenuId id;
  const char* name;  // the control's name
  const wchar_t* caption;
  bool separator;
  bool checkable;
  int level;  // 0: on the menu bar; 1: in its drop-down
};
constexpr std::array<MenuEntry, 4> kMenu{{
    {MenuId::Menu, "M_MENU", L"メニュー", false, false, 0},
    {MenuId::Front, "M_FRONT", L"常に手前に表示", false, true, 1},
    {MenuId::Sep01, "M_SEP01", L"-", true, false, 1},
    {MenuId::End, "M_END", L"閉じる", false, false, 1},
}};

// Caption of the window before caption setting.
constexpr const wchar_t* kInitialCaption = L"Form1";

}  // namespace sorvane::layout
