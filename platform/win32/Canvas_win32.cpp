// What the window paints: its background image with the persistent lines, and the labels on it.
#include "platform/win32/Canvas_win32.h"

#include <algorithm>
#include <utility>

#include "platform/win32/Failure_win32.h"
#include "window/LineClip.h"

namespace sorvane::win32 {
namespace {

HFONT UserInterfaceFont(UniqueFont& own) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    own.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
    if (own) return own.Get();
  }
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

MemoryImage::MemoryImage(HDC compatible, int width, int height)
    : bitmap_(CreateCompatibleBitmap(compatible, width, height)),
      dc_(CreateCompatibleDC(compatible)) {
  if (!bitmap_ || !dc_) throw Failure("Out of drawing resources.");
  selected_.emplace(dc_.Get(), bitmap_.Get());
}

Canvas::Canvas(HWND window, int width, int height)
    : window_(window),
      width_(width),
      height_(height),
      font_(UserInterfaceFont(ownFont_)),
      cyan_(CreateSolidBrush(ColorOf(layout::kBarCyan))) {
  const WindowDc screen(window);
  background_.emplace(screen.Get(), width, height);
  buffer_.emplace(screen.Get(), width, height);
  const RECT all{0, 0, width, height};
  (void)FillRect(background_->Dc(), &all,
                 GetSysColorBrush(static_cast<int>(layout::kWindowBackground)));
}

COLORREF Canvas::ColorOf(const layout::Color& color) const {
  if (color.IsBarCyan()) return RGB(layout::kBarRed, layout::kBarGreen, layout::kBarBlue);
  return GetSysColor(static_cast<int>(color.system));
}

HBRUSH Canvas::BrushOf(const layout::Color& color) const {
  if (color.IsBarCyan()) return cyan_.Get();
  return GetSysColorBrush(static_cast<int>(color.system));
}

void Canvas::DrawLine(double x1, double y1, double x2, double y2, SysColor color, bool persistent) {
  // The far end may be a screen width in twips: cut first, so GDI only sees client pixels.
  const std::optional<PixelLine> line = ClipLine(x1, y1, x2, y2, width_, height_);
  if (!line) return;
  const POINT from{line->x1, line->y1}, to{line->x2, line->y2};
  const COLORREF rgb = GetSysColor(static_cast<int>(color));
  const UniquePen pen(CreatePen(PS_SOLID, 1, rgb));
  auto draw = [&](HDC dc) {
    const Selected usePen(dc, pen.Get());
    (void)MoveToEx(dc, from.x, from.y, nullptr);
    (void)LineTo(dc, to.x, to.y);
    // LineTo leaves out the end point.
    (void)SetPixel(dc, to.x, to.y, rgb);
  };
  if (persistent) {
    draw(background_->Dc());
    RECT touched{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                 std::max(from.y, to.y) + 1};
    (void)InvalidateRect(window_, &touched, FALSE);
  } else {
    const WindowDc dc(window_);
    draw(dc.Get());
  }
}

void Canvas::Paint(const std::vector<Label>& labels) {
  const PaintDc paint(window_);
  const RECT& area = paint.Area();
  const HDC dc = buffer_->Dc();
  const int w = area.right - area.left, h = area.bottom - area.top;
  (void)BitBlt(dc, area.left, area.top, w, h, background_->Dc(), area.left, area.top, SRCCOPY);
  const Selected useFont(dc, font_);
  for (const Label& label : labels) {
    const RECT frame = label.Frame();
    RECT overlap{};
    if (IntersectRect(&overlap, &frame, &area)) PaintLabel(dc, label);
  }
  (void)BitBlt(paint.Get(), area.left, area.top, w, h, dc, area.left, area.top, SRCCOPY);
}

void Canvas::PaintLabel(HDC dc, const Label& label) const {
  const layout::LabelStyle& style = label.Style();
  RECT frame = label.Frame();
  if (frame.right <= frame.left) return;
  if (!style.transparent) (void)FillRect(dc, &frame, BrushOf(style.background));
  RECT text = frame;
  switch (style.border) {
    case layout::Border::Sunken:
      // A thin, single-line sunken edge: shadow above and left, highlight below and right.
      (void)DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
      (void)InflateRect(&text, -1, -1);
      break;
    case layout::Border::Flat:
      // The outline in the label's text colour, window text.
      (void)FrameRect(dc, &frame, BrushOf(style.text));
      (void)InflateRect(&text, -1, -1);
      break;
    case layout::Border::None:
      break;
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
