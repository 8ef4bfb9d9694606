// The layout table and caption setting.
#include "core/Layout.h"

#include <gtest/gtest.h>

#include "core/Form1.h"

using namespace sorvane;
using namespace sorvane::layout;

TEST(Caption, ComposesTitleAndVersion) {
  struct Case {
    const wchar_t* title;
    std::int16_t major, minor;
    const wchar_t* caption;
  } cases[] = {
      {L"Sorvane", 1, 0, L"Sorvane Ver1.00"},   {L"Sorvane", 1, 5, L"Sorvane Ver1.05"},
      {L"Sorvane", 1, 10, L"Sorvane Ver1.10"},  {L"Sorvane", 1, 123, L"Sorvane Ver1.123"},
      {L"Sorvane", 12, 3, L"Sorvane Ver12.03"}, {L"", 1, 0, L" Ver1.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(CaptionText(c.title, c.major, c.minor), c.caption);
}

TEST(Layout, RowsLieWhereTheWindowExpectsThem) {
  const LabelStyle& key = kLabelStyles[0];
  const LabelStyle& bar = kLabelStyles[1];
  const LabelStyle& cover = kLabelStyles[2];
  const LabelStyle& time = kLabelStyles[3];
  EXPECT_EQ(kClientWidth, 196);
  EXPECT_EQ(kClientHeight, 299);

  const LabelRect k0 = RectOf(key, 0), b0 = RectOf(bar, 0), t11 = RectOf(time, 11);
  EXPECT_EQ(k0.x, 8);
  EXPECT_EQ(k0.y, 8);
  EXPECT_EQ(b0.x - (k0.x + k0.width), 3) << "key label ends 3 px left of the bar";
  EXPECT_EQ(kClientWidth - (b0.x + b0.width), 8);
  EXPECT_EQ(RectOf(bar, 11).y, 272);
  EXPECT_EQ(t11.y, 276);
  EXPECT_EQ(kClientHeight - (t11.y + t11.height), 6);
  for (int i = 0; i < 12; ++i) {
    const LabelRect b = RectOf(bar, i), c = RectOf(cover, i), t = RectOf(time, i);
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(t.y, b.y + 4);
    EXPECT_GT(b.y, 1) << "no label reaches the separator rows";
    if (i < 11) {
      EXPECT_EQ(RectOf(bar, i + 1).y - (t.y + t.height), 3);
    }
  }
  EXPECT_EQ(bar.background.IsBarCyan(), true);
  EXPECT_EQ(time.transparent, true);
}

TEST(Layout, CoverPixels_RoundsToTheBar) {
  struct Case {
    float width;
    int pixels;
  } cases[] = {{0, 0},     {0.5555556f, 1}, {33.333332f, 33}, {66.666664f, 67}, {50, 50},
               {100, 100}, {-20, 0},        {250, 100},       {12.5f, 12}};
  for (const auto& c : cases) EXPECT_EQ(CoverPixels(c.width), c.pixels) << c.width;
}

TEST(Layout, MenuTree_HoldsOneMenuWithThreeEntries) {
  EXPECT_EQ(kMenu[0].level, 0);
  EXPECT_STREQ(kMenu[0].caption, L"メニュー");
  EXPECT_STREQ(kMenu[1].caption, L"常に手前に表示");
  EXPECT_TRUE(kMenu[1].checkable);
  EXPECT_TRUE(kMenu[2].separator);
  EXPECT_STREQ(kMenu[3].caption, L"閉じる");
  for (const auto& m : kMenu) {
    EXPECT_EQ(std::wstring(m.caption).find(L'&'), std::wstring::npos) << "no access keys";
  }
}

TEST(Layout, StyleOf_FindsEachArraysStyle) {
  for (LabelArray array : {LabelArray::Key, LabelArray::Bar, LabelArray::Cover, LabelArray::Time})
    EXPECT_EQ(StyleOf(array).array, array);
  EXPECT_STREQ(StyleOf(LabelArray::Cover).caption, L"Bar2");
  EXPECT_EQ(StyleIndex(LabelArray::Time), 3u) << "the time text is painted last";
}

TEST(Layout, Twips_RoundToTheNearestPixelAHalfToTheEvenOne) {
  struct Case {
    float twips;
    std::int32_t pixels;
  } cases[] = {{0, 0},          {15, 1},       {7.4f, 0},          {7.5f, 0},          {22.5f, 2},
               {37.5f, 2},      {52.5f, 4},    {-7.5f, 0},         {-22.5f, -2},       {11250, 750},
               {13500.1f, 900}, {-1500, -100}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
  for (std::int64_t pixels : {0, 1, -1, 750, 1920, -32768, 16777216 / 15 + 1})
    EXPECT_EQ(TwipsToPixels(PixelsToTwips(pixels)), pixels) << pixels;
}
