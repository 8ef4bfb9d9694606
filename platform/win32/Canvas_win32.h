// What the window paints: its background image with the persistent lines, and the labels on it.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "core/Ports.h"
#include "platform/win32/Label_win32.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

// A memory DC with its own bitmap of a fixed size selected into it.
class MemoryImage {
 public:
  MemoryImage(HDC compatible, int width, int height);
  HDC Dc() const { return dc_.Get(); }

 private:
  UniqueBitmap bitmap_;
  UniqueMemoryDc dc_;
  std::optional<Selected> selected_;  // goes first, giving the DC back its own bitmap
};

// The client area drawn at a DPI: the layout's logical pixels as device pixels.
class Canvas {
 public:
  Canvas(HWND window, int dpi);

  // A solid one-pixel line in logical client pixels, end points included, cut at the client
  // edge. Into the background image, which every repaint shows, or straight onto the window.
  void DrawLine(double x1, double y1, double x2, double y2, SysColor color, bool persistent);

  // Draws everything again at another DPI: the font, both images and the persistent lines. The
  // window shows it once it repaints.
  void SetDpi(int dpi);
  int Dpi() const { return dpi_; }
  // A rectangle of logical client pixels as the device pixels it is painted in.
  RECT ToDevice(const RECT& logical) const;

  // Background, then the labels in the order given (bottom to top), through an image in memory
  // so nothing flickers.
  // For WM_PAINT: the area the system asks for.
  void Paint(const std::vector<Label>& labels);
  // The same for an area of device pixels, straight onto the window, where it shows.
  void Show(const RECT& area, const std::vector<Label>& labels);

 private:
  struct Line {
    double x1, y1, x2, y2;
    SysColor color;
  };

  void Build();
  void Compose(HDC target, const RECT& area, const std::vector<Label>& labels);
  // Draws the line, at its thickness, into the DC; the device pixels it touched.
  RECT Draw(HDC dc, const Line& line) const;
  void PaintLabel(HDC dc, const Label& label) const;
  COLORREF ColorOf(const layout::Color& color) const;
  // The fixed cyan's own brush, or the system's brush for a system colour (not ours to delete).
  HBRUSH BrushOf(const layout::Color& color) const;

  HWND window_;
  int dpi_;
  int width_ = 0, height_ = 0;  // device pixels
  UniqueFont ownFont_;
  HFONT font_ = nullptr;
  UniqueBrush cyan_;
  std::vector<Line> persistentLines_;  // drawn again into each new background image
  std::optional<MemoryImage> background_;
  std::optional<MemoryImage> buffer_;
};

}  // namespace sorvane::win32
