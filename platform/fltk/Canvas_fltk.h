// The client area of the timer window: the background image with the etched separator, and
// the 48 windowless labels painted over it in the layout's stacking order.
#pragma once

#include <FL/Fl_Widget.H>

#include <array>
#include <functional>

#include "core/Layout.h"
#include "core/Ports.h"
#include "platform/fltk/Label_fltk.h"
#include "platform/fltk/Offscreen_fltk.h"

namespace sorvane::fltk {

class LabelCanvas : public Fl_Widget {
 public:
  // Covers the client area, whose top left corner lies at (x, y) in the window, drawn at `dpi`.
  LabelCanvas(int x, int y, int dpi);
  LabelCanvas(const LabelCanvas&) = delete;
  LabelCanvas& operator=(const LabelCanvas&) = delete;

  // The label at layout::LabelIndex order `index`.
  ILabel* LabelAt(std::size_t index);

  // Makes the background image; needs the X window, so it runs once that exists.
  void CreateBackground();
  void SetPersistentDrawing(bool on) { persistent_ = on; }
  // A line in the layout's logical client pixels, drawn a line's thickness at the scale.
  void DrawLine(float x1, float y1, float x2, float y2, SysColor color);

  // Schedules a repaint of this rectangle, in the client area's device pixels, only.
  void DamageClient(const layout::LabelRect& rect);
  void draw() override;
  // Runs once, when the canvas has drawn for the first time.
  void OnFirstDraw(std::function<void()> drawn) { firstDraw_ = std::move(drawn); }

 private:
  static constexpr int kLabelCount = static_cast<int>(layout::kLabelStyles.size()) * layout::kRows;
  std::array<fltk::Label, kLabelCount> labels_;  // in paint order, bottom to top
  int dpi_;
  BackgroundImage background_;  // device pixels
  bool persistent_ = false;
  std::function<void()> firstDraw_;
};

}  // namespace sorvane::fltk
