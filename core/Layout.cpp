// Whole pixels of the layout's fractional widths and of positions in twips.
#include "core/Layout.h"

#include "core/NumberText.h"

namespace sorvane::layout {

int CoverPixels(float width) {
  const int bar = StyleOf(LabelArray::Bar).widthTwips / kTwipsPerPixel;
  const std::int32_t pixels = ToInt32(static_cast<double>(width));
  if (pixels < 0) return 0;
  return pixels > bar ? bar : pixels;
}

std::int32_t TwipsToPixels(float twips) {
  return ToInt32(static_cast<double>(twips) / kTwipsPerPixel);
}

}  // namespace sorvane::layout
