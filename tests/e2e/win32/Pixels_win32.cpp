// What the driver sees of the screen: captured pixels, and text shapes to compare them with.
#include "Pixels_win32.h"

#include <algorithm>

#include "Driver_win32.h"

namespace driver {

Image Capture(const RECT& area) {
  Image image;
  image.left = area.left;
  image.top = area.top;
  image.width = area.right - area.left;
  image.height = area.bottom - area.top;
  if (image.width <= 0 || image.height <= 0) return image;
  image.pixels.resize(Extent(image.width) * Extent(image.height));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Only the part on the screen is copied: a window partly off it keeps the rest black, and a
  // copy from outside the screen would give nothing at all.
  const RECT desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                     GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT shown{};
  if (IntersectRect(&shown, &area, &desktop))
    BitBlt(memory, shown.left - area.left, shown.top - area.top, shown.right - shown.left,
           shown.bottom - shown.top, screen, shown.left, shown.top, SRCCOPY);
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = source[i] & 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

std::uint32_t SystemRgb(int sysColor) {
  const COLORREF c = GetSysColor(sysColor);
  return Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool IsInk(std::uint32_t rgb) { return ((rgb >> 8) & 0xFF) < 128; }

int Mask::Count() const { return static_cast<int>(std::count(ink.begin(), ink.end(), true)); }

RECT Mask::Bounds() const {
  RECT bounds{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (At(x, y)) {
        bounds.left = std::min<LONG>(bounds.left, x);
        bounds.top = std::min<LONG>(bounds.top, y);
        bounds.right = std::max<LONG>(bounds.right, x + 1);
        bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
      }
  if (bounds.right == 0) return RECT{0, 0, 0, 0};
  return bounds;
}

Mask InkOf(const Image& image, const RECT& area) {
  Mask mask;
  mask.width = area.right - area.left;
  mask.height = area.bottom - area.top;
  mask.ink.assign(Extent(mask.width) * Extent(mask.height), false);
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      mask.ink[PixelAt(x, y, mask.width)] = IsInk(image.At(area.left + x, area.top + y));
  std::vector<bool> fullRow(Extent(mask.height), true), fullColumn(Extent(mask.width), true);
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (!mask.At(x, y))
        fullRow[static_cast<std::size_t>(y)] = fullColumn[static_cast<std::size_t>(x)] = false;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (fullRow[static_cast<std::size_t>(y)] || fullColumn[static_cast<std::size_t>(x)])
        mask.ink[PixelAt(x, y, mask.width)] = false;
  return mask;
}

Mask Render(const std::wstring& text, HFONT font, int width, int height, UINT format) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldFont = SelectObject(memory, font);
  RECT box{0, 0, width, height};
  FillRect(memory, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(memory, TRANSPARENT);
  SetTextColor(memory, RGB(0, 0, 0));
  DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &box, format);
  Mask mask;
  mask.width = width;
  mask.height = height;
  mask.ink.resize(Extent(width) * Extent(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(memory, x, y);
      mask.ink[PixelAt(x, y, width)] = IsInk(Rgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return mask;
}

std::string FaceOf(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  const int length = GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return length > 0 ? Utf8(face) : "?";
}

bool SameShape(const Mask& seen, const Mask& expected, std::string& why) {
  const RECT a = seen.Bounds(), b = expected.Bounds();
  const int w = std::max(a.right - a.left, b.right - b.left);
  const int h = std::max(a.bottom - a.top, b.bottom - b.top);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = a.left + x, sy = a.top + y, ex = b.left + x, ey = b.top + y;
      const bool s = sx < seen.width && sy < seen.height && seen.At(sx, sy);
      const bool e = ex < expected.width && ey < expected.height && expected.At(ex, ey);
      if (s != e) ++differing;
    }
  const int allowed = std::max(2, expected.Count() / 20);
  why = "seen " + std::to_string(a.right - a.left) + "x" + std::to_string(a.bottom - a.top) +
        " expected " + std::to_string(b.right - b.left) + "x" + std::to_string(b.bottom - b.top) +
        ", " + std::to_string(differing) + " pixels differ";
  return expected.Count() > 0 && differing <= allowed;
}

namespace {

// The system's font, scaled from the system's DPI to `dpi`.
HFONT FontOf(LOGFONTW NONCLIENTMETRICSW::*which, int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.*which;
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
  return CreateFontIndirectW(&font);
}

}  // namespace

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int Dpi() {
  static const int dpi = [] {
    wchar_t text[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"SORVANE_E2E_DPI", text, 16);
    return length > 0 && length < 16 ? _wtoi(text) : SystemDpi();
  }();
  return dpi;
}

HFONT MessageFont() {
  static HFONT font = FontOf(&NONCLIENTMETRICSW::lfMessageFont, Dpi());
  return font;
}

HFONT MenuFont() {
  static HFONT font = FontOf(&NONCLIENTMETRICSW::lfMenuFont, SystemDpi());
  return font;
}

}  // namespace driver
