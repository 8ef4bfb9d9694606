// The window's drawn lines cut to its client area, as whole pixels.
#pragma once

#include <cstdint>
#include <optional>

namespace sorvane {

// A line between two client-area pixels, both ends included.
struct PixelLine {
  std::int32_t x1, y1, x2, y2;
};

// The part of the line from (x1, y1) to (x2, y2) that lies within 0..width-1 x 0..height-1,
// its ends rounded to the nearest pixel (a half to the even one); nothing when no part of it
// lies inside. The line keeps its direction.
std::optional<PixelLine> ClipLine(double x1, double y1, double x2, double y2, int width,
                                  int height);

}  // namespace sorvane
