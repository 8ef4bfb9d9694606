// What the window paints: its background image with the persistent lines, and the labels on it,
// in device pixels at the window's DPI.
#include "platform/win32/Canvas_win32.h"

#include <algorithm>

#include "core/DisplayScale.h"
#include "core/LineClip.h"
#include "platform/win32/Dpi_win32.h"
#include "platform/win32/Failure_win32.h"

namespace sorvane::win32 {

MemoryImage::MemoryImage(HDC compatible, int width, int height)
    : bitmap_(CreateCompatibleBitmap(compatible, width, height)),
      dc_(CreateCompatibleDC(compatible)) {
  if (!bitmap_ || !dc_) throw Failure("Out of drawing resources.");
  selected_.emplace(dc_.Get(), bitmap_.Get());
}

Canvas::Canvas(HWND window, int dpi)
    : window_(window), dpi_(dpi), cyan_(CreateSolidBrush(ColorOf(layout::kBarCyan))) {
  Build();
}

void Canvas::SetDpi(int dpi) {
  dpi_ = dpi;
  Build();
}

void Canvas::Build() {
  width_ = layout::ClientWidthAt(dpi_);
  height_ = layout::ClientHeightAt(dpi_);
  font_ = MessageFontAt(dpi_, ownFont_);
  buffer_.reset();
  background_.reset();
  const WindowDc screen(window_);
  background_.emplace(screen.Get(), width_, height_);
  buffer_.emplace(screen.Get(), width_, height_);
  const RECT all{0, 0, width_, height_};
  (void)FillRect(background_->Dc(), &all,
                 GetSysColorBrush(static_cast<int>(layout::kWindowBackground)));
  for (const Line& line : persistentLines_) (void)Draw(background_->Dc(), line);
}

RECT Canvas::ToDevice(const RECT& logical) const {
  const layout::LabelRect r = layout::ToDevice(
      {logical.left, logical.top, logical.right - logical.left, logical.bottom - logical.top},
      dpi_);
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

COLORREF Canvas::ColorOf(const layout::Color& color) const {
  if (color.IsBarCyan()) return RGB(layout::kBarRed, layout::kBarGreen, layout::kBarBlue);
  return GetSysColor(static_cast<int>(color.system));
}

HBRUSH Canvas::BrushOf(const layout::Color& color) const {
  if (color.IsBarCyan()) return cyan_.Get();
  return GetSysColorBrush(static_cast<int>(color.system));
}

RECT Canvas::Draw(HDC dc, const Line& line) const {
  // The far end may be a screen width in twips: cut first, so GDI only sees client pixels.
  const std::optional<PixelLine> clipped =
      ClipLine(line.x1, line.y1, line.x2, line.y2, layout::kClientWidth, layout::kClientHeight);
  if (!clipped) return RECT{0, 0, 0, 0};
  const layout::DeviceLine device = layout::DeviceLineAt(*clipped, dpi_);
  const layout::LabelRect& box = device.box;
  const RECT touched{box.x, box.y, box.x + box.width, box.y + box.height};
  const COLORREF rgb = GetSysColor(static_cast<int>(line.color));
  if (device.band) {
    const UniqueBrush brush(CreateSolidBrush(rgb));
    (void)FillRect(dc, &touched, brush.Get());
    return touched;
  }
  const UniquePen pen(CreatePen(PS_SOLID, device.thickness, rgb));
  const Selected usePen(dc, pen.Get());
  (void)MoveToEx(dc, device.x1, device.y1, nullptr);
  (void)LineTo(dc, device.x2, device.y2);
  // LineTo leaves out the end point.
  (void)SetPixel(dc, device.x2, device.y2, rgb);
  return touched;
}

void Canvas::DrawLine(double x1, double y1, double x2, double y2, SysColor color, bool persistent) {
  const Line line{x1, y1, x2, y2, color};
  if (persistent) {
    persistentLines_.push_back(line);
    const RECT touched = Draw(background_->Dc(), line);
    (void)InvalidateRect(window_, &touched, FALSE);
  } else {
    const WindowDc dc(window_);
    (void)Draw(dc.Get(), line);
  }
}

void Canvas::Paint(const std::vector<Label>& labels) {
  const PaintDc paint(window_);
  Compose(paint.Get(), paint.Area(), labels);
}

void Canvas::Show(const RECT& area, const std::vector<Label>& labels) {
  const WindowDc window(window_);
  if (window.Get() != nullptr) Compose(window.Get(), area, labels);
}

void Canvas::Compose(HDC target, const RECT& area, const std::vector<Label>& labels) {
  const HDC dc = buffer_->Dc();
  const int w = area.right - area.left, h = area.bottom - area.top;
  (void)BitBlt(dc, area.left, area.top, w, h, background_->Dc(), area.left, area.top, SRCCOPY);
  const Selected useFont(dc, font_);
  for (const Label& label : labels) {
    const RECT frame = ToDevice(label.Frame());
    // The label shares pixels with the area (what IntersectRect tells, without its import).
    if (std::max(frame.left, area.left) < std::min(frame.right, area.right) &&
        std::max(frame.top, area.top) < std::min(frame.bottom, area.bottom))
      PaintLabel(dc, label);
  }
  (void)BitBlt(target, area.left, area.top, w, h, dc, area.left, area.top, SRCCOPY);
}

void Canvas::PaintLabel(HDC dc, const Label& label) const {
  const layout::LabelStyle& style = label.Style();
  const RECT frame = ToDevice(label.Frame());
  if (frame.right <= frame.left) return;
  if (!style.transparent) (void)FillRect(dc, &frame, BrushOf(style.background));
  // A one-pixel border is drawn once for each device pixel of its thickness, each time one
  // pixel further in.
  const int thickness = layout::LineThickness(dpi_);
  RECT text = frame;
  if (style.border != layout::Border::None) {
    for (int k = 0; k < thickness; ++k) {
      if (style.border == layout::Border::Sunken) {
        // A thin, single-line sunken edge: shadow above and left, highlight below and right.
        (void)DrawEdge(dc, &text, BDR_SUNKENOUTER, BF_RECT);
      } else {
        // The outline in the label's text colour, window text.
        (void)FrameRect(dc, &text, BrushOf(style.text));
      }
      // One pixel in on each side (InflateRect's work, without its import).
      ++text.left;
      ++text.top;
      --text.right;
      --text.bottom;
    }
  }
  const std::wstring caption = label.Caption();
  if (caption.empty()) return;
  (void)SetBkMode(dc, TRANSPARENT);
  (void)SetTextColor(dc, ColorOf(style.text));
  const UINT align = style.align == layout::Align::Center ? DT_CENTER : DT_LEFT;
  (void)DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                  align | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace sorvane::win32
