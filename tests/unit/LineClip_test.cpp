// Lines cut to the client area: the separator, lines partly or wholly outside, odd directions.
#include "core/LineClip.h"

#include <gtest/gtest.h>

using namespace sorvane;

TEST(ClipLine, CutsToTheClientAreaInWholePixels) {
  constexpr int kWidth = 196, kHeight = 299;
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    bool inside;
    PixelLine line;
  } cases[] = {
      {"separator, a screen width in twips long", 0, 0, 28800, 0, true, {0, 0, 195, 0}},
      {"separator's second row", 0, 1, 28800, 1, true, {0, 1, 195, 1}},
      {"wholly inside", 10, 20, 30, 40, true, {10, 20, 30, 40}},
      {"a point inside", 5, 7, 5, 7, true, {5, 7, 5, 7}},
      {"a point outside", -1, 7, -1, 7, false, {}},
      {"above the area", 0, -1, 28800, -1, false, {}},
      {"on the last row", 0, 298, 28800, 298, true, {0, 298, 195, 298}},
      {"just below the last row", 0, 299, 28800, 299, false, {}},
      {"right of the area", 196, 0, 196, 298, false, {}},
      {"from right to left keeps its direction", 28800, 3, -50, 3, true, {195, 3, 0, 3}},
      {"vertical, past both ends", 4, -100, 4, 1000, true, {4, 0, 4, 298}},
      {"diagonal through the corner", -10, -10, 300, 300, true, {0, 0, 195, 195}},
      {"touching only the corner", -5, 5, 5, -5, true, {0, 0, 0, 0}},
      {"cut at the right edge halfway", 190, 0, 200, 10, true, {190, 0, 195, 5}},
      {"missing the corner", -5, 4, 4, -5, false, {}},
      {"halves round to the even pixel", 0.5, 2.5, 3.5, 2.5, true, {0, 2, 4, 2}},
  };
  for (const auto& c : cases) {
    const std::optional<PixelLine> got = ClipLine(c.x1, c.y1, c.x2, c.y2, kWidth, kHeight);
    ASSERT_EQ(got.has_value(), c.inside) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->x1, c.line.x1) << c.name;
    EXPECT_EQ(got->y1, c.line.y1) << c.name;
    EXPECT_EQ(got->x2, c.line.x2) << c.name;
    EXPECT_EQ(got->y2, c.line.y2) << c.name;
  }
}
