// Painting of the client area: background image, then keys, bars, covers and time labels.
#include "platform/fltk/Canvas_fltk.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "core/DisplayScale.h"
#include "core/LineClip.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/fltk/XBridge_fltk.h"

namespace sorvane::fltk {
namespace {

using layout::LabelRect;

bool Overlap(const LabelRect& a, int x, int y, int w, int h) {
  return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

}  // namespace

LabelCanvas::LabelCanvas(int x, int y, int dpi)
    : Fl_Widget(x, y, layout::ClientWidthAt(dpi), layout::ClientHeightAt(dpi)), dpi_(dpi) {
  box(FL_NO_BOX);
  std::size_t i = 0;
  for (const layout::LabelStyle& style : layout::kLabelStyles)
    for (int row = 0; row < layout::kRows; ++row) labels_[i++].Place(*this, style, row, dpi);
}

ILabel* LabelCanvas::LabelAt(std::size_t index) { return &labels_[index]; }

void LabelCanvas::CreateBackground() {
  background_.Create(w(), h(), ColorOf(layout::kWindowBackground));
}

void LabelCanvas::DrawLine(float x1, float y1, float x2, float y2, SysColor color) {
  const std::optional<PixelLine> clipped =
      ClipLine(x1, y1, x2, y2, layout::kClientWidth, layout::kClientHeight);
  if (!clipped) return;
  const layout::DeviceLine line = layout::DeviceLineAt(*clipped, dpi_);
  const LabelRect& box = line.box;
  if (persistent_) {
    CreateBackground();
    if (line.band)
      background_.Fill(ColorOf(color), box.x, box.y, box.width, box.height);
    else
      background_.Line(ColorOf(color), line.thickness, line.x1, line.y1, line.x2, line.y2);
    DamageClient(box);
    return;
  }
  // Without persistent drawing the line lasts until the next repaint of that part.
  Fl_Window* win = window();
  if (win == nullptr || !win->shown()) return;
  win->make_current();
  fl_color(ColorOf(color));
  if (line.band) {
    fl_rectf(x() + box.x, y() + box.y, box.width, box.height);
  } else {
    fl_line_style(FL_SOLID, line.thickness > 1 ? line.thickness : 0);
    fl_line(x() + line.x1, y() + line.y1, x() + line.x2, y() + line.y2);
    fl_line_style(0);
  }
}

void LabelCanvas::DamageClient(const LabelRect& r) {
  damage(FL_DAMAGE_USER1, x() + r.x, y() + r.y, r.width, r.height);
}

void LabelCanvas::draw() {
  QuietCopies();
  int cx = 0, cy = 0, cw = 0, ch = 0;
  fl_clip_box(x(), y(), w(), h(), cx, cy, cw, ch);
  if (cw <= 0 || ch <= 0) return;
  fl_push_clip(cx, cy, cw, ch);
  if (background_.Exists()) {
    background_.CopyTo(cx, cy, cw, ch, cx - x(), cy - y());
  } else {
    fl_color(ColorOf(layout::kWindowBackground));
    fl_rectf(cx, cy, cw, ch);
  }
  // Every label that meets the repainted box is painted again, bottom to top, so a cover
  // stays over its bar and the time text over both.
  for (const fltk::Label& label : labels_)
    if (Overlap(label.DeviceRect(), cx - x(), cy - y(), cw, ch)) label.Draw(x(), y());
  fl_pop_clip();
  if (firstDraw_) {
    const std::function<void()> drawn = std::move(firstDraw_);
    firstDraw_ = nullptr;
    drawn();
  }
}

}  // namespace sorvane::fltk
