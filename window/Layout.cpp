// Whole-pixel drawing of the layout's fractional widths.
#include "window/Layout.h"

#include "window/NumberText.h"

namespace sorvane::layout {

int CoverPixels(float width) {
  const int bar = kLabelStyles[1].widthTwips / kTwipsPerPixel;
  const std::int32_t pixels = ToInt32(static_cast<double>(width));
  if (pixels < 0) return 0;
  return pixels > bar ? bar : pixels;
}

}  // namespace sorvane::layout
