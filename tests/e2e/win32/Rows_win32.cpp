// Reading the timer window's client area: the bars, the texts and the separator.
#include "Rows_win32.h"

#include "Pixels_win32.h"
#include "core/DisplayScale.h"
#include "core/Layout.h"

namespace driver {
namespace {

using sorvane::layout::LabelArray;
using sorvane::layout::LabelRect;
using sorvane::layout::LineThickness;
using sorvane::layout::RectOf;
using sorvane::layout::StyleOf;

constexpr std::uint32_t kCyan = Rgb(128, 255, 255);

}  // namespace

LabelRect Label(LabelArray array, int row) {
  return sorvane::layout::ToDevice(RectOf(StyleOf(array), row), Dpi());
}

Image ClientImage(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const POINT origin = ClientOrigin(window);
  OffsetRect(&client, origin.x, origin.y);
  return Capture(client);
}

namespace {

// The rendered text cut to the same part of its label as the seen one.
Mask Crop(const Mask& mask, const RECT& part) {
  Mask out;
  out.width = part.right - part.left;
  out.height = part.bottom - part.top;
  out.ink.resize(Extent(out.width) * Extent(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.ink[PixelAt(x, y, out.width)] = mask.At(part.left + x, part.top + y);
  return out;
}

}  // namespace

POINT ClientOrigin(HWND window) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return origin;
}

std::string BarState(HWND window, int row) {
  const Image image = ClientImage(window);
  const LabelRect bar = Label(LabelArray::Bar, row);
  // Above the time text, which starts four logical pixels below the bar's top edge: the row
  // after the outline and one more.
  const int y = bar.y + LineThickness(Dpi()) + 1;
  int first = -1, last = -1;
  for (int x = 0; x < bar.width; ++x) {
    if (image.At(bar.x + x, y) != kCyan) continue;
    if (first < 0) first = x;
    last = x;
  }
  if (first < 0) return "none";
  return std::to_string(first) + "-" + std::to_string(last);
}

std::string FullBar(int row) {
  const LabelRect bar = Label(LabelArray::Bar, row);
  const int line = LineThickness(Dpi());
  return std::to_string(line) + "-" + std::to_string(bar.width - 1 - line);
}

bool TimeTextShows(HWND window, int row, const std::wstring& text, std::string& why) {
  const Image image = ClientImage(window);
  const LabelRect time = Label(LabelArray::Time, row), bar = Label(LabelArray::Bar, row);
  // Inside the bar's outline, down to its lower edge: the cover's edge and the outline are then
  // whole lines, which the ink reading leaves out.
  const int line = LineThickness(Dpi());
  const RECT seenPart{bar.x + line, time.y, bar.x + bar.width - line, bar.y + bar.height};
  const Mask seen = InkOf(image, seenPart);
  const Mask drawn = Render(text, MessageFont(), time.width, time.height,
                            DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  const RECT labelPart{seenPart.left - time.x, 0, seenPart.right - time.x,
                       seenPart.bottom - time.y};
  const Mask expected = Crop(drawn, labelPart);
  if (!SameShape(seen, expected, why)) {
    why += " (expected drawn in " + FaceOf(MessageFont()) + ")";
    return false;
  }
  const RECT a = seen.Bounds(), b = expected.Bounds();
  if (std::abs(a.left - b.left) > 1 || std::abs(a.top - b.top) > 1) {
    why = "text not centred: at " + std::to_string(a.left) + "," + std::to_string(a.top) +
          " expected " + std::to_string(b.left) + "," + std::to_string(b.top);
    return false;
  }
  return true;
}

bool KeyTextShows(HWND window, int row, const std::wstring& text, std::string& why) {
  const Image image = ClientImage(window);
  const LabelRect key = Label(LabelArray::Key, row);
  const int line = LineThickness(Dpi());
  const RECT inside{key.x + line, key.y + line, key.x + key.width - line,
                    key.y + key.height - line};
  const Mask seen = InkOf(image, inside);
  const Mask expected = Render(text, MessageFont(), key.width, key.height,
                               DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  if (SameShape(seen, expected, why)) return true;
  why += " (expected drawn in " + FaceOf(MessageFont()) + ")";
  return false;
}

bool SeparatorShows(HWND window, std::string& why) {
  const Image image = ClientImage(window);
  const std::uint32_t rows[2] = {SystemRgb(COLOR_BTNSHADOW), SystemRgb(COLOR_3DHILIGHT)};
  // Each logical row is a band the line thickness high.
  const int line = LineThickness(Dpi());
  for (int y = 0; y < 2 * line; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y) != rows[y / line]) {
        char text[96];
        wsprintfA(text, "pixel %d,%d is %06X, expected %06X", x, y, image.At(x, y), rows[y / line]);
        why = text;
        return false;
      }
  return true;
}

}  // namespace driver
