// The layout at display scales: device pixels of edges, sizes and lines, and the DPI texts.
#include "core/DisplayScale.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace sorvane::layout;

TEST(DisplayScale, ClientAreaAtTheCommonScales) {
  struct Case {
    int dpi, width, height;
  } cases[] = {
      {96, 196, 299}, {120, 245, 374}, {144, 294, 449}, {168, 343, 524}, {192, 392, 598},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClientWidthAt(c.dpi), c.width) << c.dpi;
    EXPECT_EQ(ClientHeightAt(c.dpi), c.height) << c.dpi;
  }
}

TEST(DisplayScale, EdgesRoundToNearestAHalfToEven) {
  struct Case {
    int logical, dpi, device;
  } cases[] = {
      {0, 144, 0},     {1, 144, 2},     {3, 144, 4}, {5, 144, 8},     {88, 144, 132},
      {113, 144, 170}, {299, 144, 448}, {1, 120, 1}, {2, 120, 2},     {6, 120, 8},
      {-1, 144, -2},   {-3, 144, -4},   {7, 96, 7},  {100, 192, 200}, {1, 48, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToDevice(c.logical, c.dpi), c.device) << c.logical;
}

TEST(DisplayScale, LinesStartWhereTheirPixelStartsAndAreTheWholeScaleThick) {
  EXPECT_EQ(LineThickness(96), 1);
  EXPECT_EQ(LineThickness(120), 1);
  EXPECT_EQ(LineThickness(144), 1);
  EXPECT_EQ(LineThickness(191), 1);
  EXPECT_EQ(LineThickness(192), 2);
  EXPECT_EQ(LineThickness(288), 3);
  EXPECT_EQ(LineThickness(48), 1);
  // The separator's two rows meet without a gap or an overlap at every scale.
  for (int dpi = kMinDpi; dpi <= kMaxDpi; ++dpi) {
    EXPECT_EQ(LineStart(0, dpi), 0) << dpi;
    EXPECT_GE(LineStart(1, dpi), LineThickness(dpi) - (dpi < kBaseDpi ? 1 : 0)) << dpi;
    EXPECT_LE(LineStart(1, dpi), LineThickness(dpi)) << dpi;
  }
  EXPECT_EQ(LineStart(1, 144), 1);
  EXPECT_EQ(LineStart(1, 192), 2);
  EXPECT_EQ(LineStart(-1, 144), -2);
}

TEST(DisplayScale, LinesCutAtTheClientAreaAreBandsOfDevicePixels) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    int dpi;
    bool drawn, band;
    LabelRect box;
  } cases[] = {
      {"separator, a screen width in twips long", 0, 0, 28800, 0, 96, true, true, {0, 0, 196, 1}},
      {"its second row at 125 %", 0, 1, 28800, 1, 120, true, true, {0, 1, 245, 1}},
      {"its second row at 150 %", 0, 1, 28800, 1, 144, true, true, {0, 1, 294, 1}},
      {"its second row at 200 %", 0, 1, 28800, 1, 192, true, true, {0, 2, 392, 2}},
      {"at 100 DPI, to the client area's last device pixel",
       0,
       0,
       28800,
       0,
       100,
       true,
       true,
       {0, 0, 205, 1}},
      {"upright to the bottom at 100 DPI", 0, 10, 0, 5000, 100, true, true, {0, 10, 1, 302}},
      {"upright, drawn bottom to top", 5, 20, 5, 10, 144, true, true, {7, 15, 1, 16}},
      {"a point", 3, 3, 3, 3, 192, true, true, {6, 6, 2, 2}},
      {"below the client area", 0, 299, 28800, 299, 144, false, false, {}},
      {"slanting", 0, 0, 10, 5, 192, true, false, {-2, -2, 25, 15}},
  };
  for (const Case& c : cases) {
    const std::optional<sorvane::PixelLine> cut =
        sorvane::ClipLine(c.x1, c.y1, c.x2, c.y2, kClientWidth, kClientHeight);
    ASSERT_EQ(cut.has_value(), c.drawn) << c.name;
    if (!cut) continue;
    const DeviceLine line = DeviceLineAt(*cut, c.dpi);
    EXPECT_EQ(line.band, c.band) << c.name;
    EXPECT_EQ(line.thickness, LineThickness(c.dpi)) << c.name;
    EXPECT_EQ(line.box.x, c.box.x) << c.name;
    EXPECT_EQ(line.box.y, c.box.y) << c.name;
    EXPECT_EQ(line.box.width, c.box.width) << c.name;
    EXPECT_EQ(line.box.height, c.box.height) << c.name;
  }
}

TEST(DisplayScale, RowsStayNeighboursAndCoversHideTheirShareAtEveryScale) {
  const LabelStyle& key = StyleOf(LabelArray::Key);
  const LabelStyle& bar = StyleOf(LabelArray::Bar);
  for (int dpi = kMinDpi; dpi <= kMaxDpi; ++dpi) {
    for (int row = 0; row < kRows; ++row) {
      const LabelRect k = ToDevice(RectOf(key, row), dpi), b = ToDevice(RectOf(bar, row), dpi);
      // The gap between key label and bar never closes, and the bar stays inside the client.
      ASSERT_LT(k.x + k.width, b.x) << dpi;
      ASSERT_LE(b.x + b.width, ClientWidthAt(dpi)) << dpi;
      ASSERT_LE(b.y + b.height, ClientHeightAt(dpi)) << dpi;
    }
    const LabelRect whole = ToDevice(RectOf(bar, 0), dpi);
    for (int cover = 0; cover <= 100; ++cover) {
      LabelRect c = RectOf(bar, 0);
      c.width = cover;
      const int hidden = ToDevice(c, dpi).width;
      // Within a device pixel of the exact share, and never beyond the bar.
      const long long exact2 = 2LL * cover * whole.width;  // twice the share times 100
      ASSERT_LE(std::llabs(200LL * hidden - exact2), 2LL * 100) << dpi << " " << cover;
      ASSERT_LE(hidden, whole.width);
    }
  }
  EXPECT_EQ(ToDevice(LabelRect{88, 8, 25, 17}, 192).width, 50);
  EXPECT_EQ(ToDevice(LabelRect{88, 8, 100, 17}, 144).width, 150);
}

TEST(DisplayScale, DpiTextsAndReportedDpis) {
  struct Case {
    const char* text;
    int dpi;
  } cases[] = {
      {"96", 96},      {"144", 144},      {" 192 ", 192},
      {"120.0", 120},  {"120.5", 120},    {"121.5", 122},
      {"120.51", 121}, {"120.4999", 120}, {"+144", 144},
      {".5", 96},      {"", 96},          {"abc", 96},
      {"96dpi", 96},   {"-144", 96},      {"0", 96},
      {"10", 48},      {"5000", 960},     {"99999999999999999999999", 960},
      {"1e3", 96},     {"144.", 144},     {"\t168\t", 168},
  };
  for (const Case& c : cases) EXPECT_EQ(DpiFromText(c.text), c.dpi) << '"' << c.text << '"';
  EXPECT_EQ(UsableDpi(0), 96);
  EXPECT_EQ(UsableDpi(-1), 96);
  EXPECT_EQ(UsableDpi(20), 48);
  EXPECT_EQ(UsableDpi(144), 144);
  EXPECT_EQ(UsableDpi(1LL << 40), 960);
}
