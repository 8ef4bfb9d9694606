// Painting of the client area: background image, then keys, bars, covers and time labels.
#include "platform/fltk/Canvas_fltk.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>

#include "platform/fltk/Palette_fltk.h"
#include "platform/fltk/XWindow_fltk.h"
#include "window/DisplayScale.h"
#include "window/LineClip.h"

namespace sorvane::fltk {
namespace {

using layout::LabelRect;

bool Overlap(const LabelRect& a, int x, int y, int w, int h) {
  return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

// A line of logical pixels at a scale. A level or upright line is a band: it starts at the
// device pixel in which its first logical pixel starts, runs to where the pixel after its last
// one starts, and is a line's thickness across. Any other line joins its scaled ends, as thick.
struct DeviceLine {
  bool band;
  LabelRect box;       // the band, or the box the line lies in
  int x1, y1, x2, y2;  // the ends of a line that is no band
  int thickness;
};

DeviceLine ToDevice(const PixelLine& l, int dpi) {
  const int thickness = layout::LineThickness(dpi);
  auto start = [dpi](int logical) { return layout::LineStart(logical, dpi); };
  const int left = std::min(l.x1, l.x2), right = std::max(l.x1, l.x2);
  const int top = std::min(l.y1, l.y2), bottom = std::max(l.y1, l.y2);
  if (l.y1 == l.y2) {
    const LabelRect band{start(left), start(top), start(right + 1) - start(left), thickness};
    return {true, band, 0, 0, 0, 0, thickness};
  }
  if (l.x1 == l.x2) {
    const LabelRect band{start(left), start(top), thickness, start(bottom + 1) - start(top)};
    return {true, band, 0, 0, 0, 0, thickness};
  }
  // A wide line reaches half its width beyond its ends; the box allows a whole one.
  const int x1 = start(l.x1), y1 = start(l.y1), x2 = start(l.x2), y2 = start(l.y2);
  const LabelRect box{std::min(x1, x2) - thickness, std::min(y1, y2) - thickness,
                      std::abs(x2 - x1) + 2 * thickness + 1, std::abs(y2 - y1) + 2 * thickness + 1};
  return {false, box, x1, y1, x2, y2, thickness};
}

}  // namespace

LabelCanvas::LabelCanvas(int x, int y, int dpi)
    : Fl_Widget(x, y, layout::ClientWidthAt(dpi), layout::ClientHeightAt(dpi)), dpi_(dpi) {
  box(FL_NO_BOX);
  int i = 0;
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
  const DeviceLine line = ToDevice(*clipped, dpi_);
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
}

}  // namespace sorvane::fltk
