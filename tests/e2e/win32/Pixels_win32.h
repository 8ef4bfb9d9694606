// What the driver sees of the screen: captured pixels, and text shapes to compare them with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

// A length in pixels as a count: none when it is not positive (an empty or inverted rectangle).
inline std::size_t Extent(int pixels) { return pixels > 0 ? static_cast<std::size_t>(pixels) : 0; }
// The place of the pixel (x, y), which lies inside its picture, among the picture's pixels stored
// row by row, `width` to a row.
inline std::size_t PixelAt(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

// Pixels copied from the screen, as 0xRRGGBB, with the screen position of their top left.
struct Image {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  // Black outside the image: a label the client area is too small for shows nothing there.
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[PixelAt(x, y, width)];
  }
};

// The screen inside this rectangle (screen coordinates), as it shows now.
Image Capture(const RECT& screenArea);

constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}
std::uint32_t SystemRgb(int sysColor);
// How much black text ink covers a pixel, read from its green channel: the backgrounds text
// lies on here (white, light cyan, the light greys) all have a green near 255, so one threshold
// reads antialiased text alike on each.
bool IsInk(std::uint32_t rgb);

// A black-and-white picture of where text ink lies.
struct Mask {
  int width = 0, height = 0;
  std::vector<bool> ink;
  bool At(int x, int y) const { return ink[PixelAt(x, y, width)]; }
  int Count() const;
  // The smallest rectangle holding all ink; empty when there is none.
  RECT Bounds() const;
};

// Ink pixels of the image inside `area` (image coordinates). Rows and columns that are ink
// from end to end are lines (borders, outlines), not text, and are left out.
Mask InkOf(const Image& image, const RECT& area);

// The text as DrawTextW puts it in a box of this size with this font, dark on white.
Mask Render(const std::wstring& text, HFONT font, int width, int height, UINT format);

// The face the system draws this font in here, which the fonts installed and the process's code
// page decide: named in a failure, so that a text drawn in another face is told from a cut one.
std::string FaceOf(HFONT font);

// Whether two masks hold the same shape, wherever it lies in each; a few differing pixels are
// allowed for edges that blend into different backgrounds.
bool SameShape(const Mask& seen, const Mask& expected, std::string& why);

// The DPI the program is expected to draw at: SORVANE_E2E_DPI when set (a DPI the program was
// told of, which the system does not share), else the system's.
int Dpi();
// The system's DPI, as a DPI-aware program reads it.
int SystemDpi();

// The fonts a Win32 window uses by default: the message font for the window's own text, at
// Dpi(), the menu font for menus.
HFONT MessageFont();
HFONT MenuFont();

}  // namespace driver
