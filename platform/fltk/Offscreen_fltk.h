// The window's background image: an offscreen pixmap the size of the client area that keeps
// what persistent drawing put there, copied at every repaint.
#pragma once

#include <FL/Enumerations.H>

#include "platform/UniqueHandle.h"

namespace sorvane::fltk {

// Frees an offscreen pixmap (an Fl_Offscreen) of FLTK's display.
void DeleteOffscreen(unsigned long pixmap);

class BackgroundImage {
 public:
  // Needs the display; filled with `color`.
  void Create(int width, int height, Fl_Color color);
  bool Exists() const { return static_cast<bool>(pixmap_); }
  // A rectangle filled with `color`, in image pixels.
  void Fill(Fl_Color color, int x, int y, int width, int height);
  // A line `thickness` pixels thick, end points included, in image pixels.
  void Line(Fl_Color color, int thickness, int x1, int y1, int x2, int y2);
  // Copies the image's part at (sourceX, sourceY) to (x, y) of the current drawing surface.
  void CopyTo(int x, int y, int width, int height, int sourceX, int sourceY) const;

 private:
  UniqueHandle<unsigned long, &DeleteOffscreen> pixmap_;
};

}  // namespace sorvane::fltk
