// The window's background image: an offscreen pixmap the size of the client area that keeps
// what persistent drawing put there, copied at every repaint.
#pragma once

#include <FL/Enumerations.H>

namespace sorvane::fltk {

class BackgroundImage {
 public:
  BackgroundImage() = default;
  ~BackgroundImage();
  BackgroundImage(const BackgroundImage&) = delete;
  BackgroundImage& operator=(const BackgroundImage&) = delete;

  // Needs the display; filled with `color`.
  void Create(int width, int height, Fl_Color color);
  bool Exists() const { return pixmap_ != 0; }
  // A one-pixel line, end points included, in image pixels.
  void Line(Fl_Color color, int x1, int y1, int x2, int y2);
  // Copies the image's part at (sourceX, sourceY) to (x, y) of the current drawing surface.
  void CopyTo(int x, int y, int width, int height, int sourceX, int sourceY) const;

 private:
  unsigned long pixmap_ = 0;  // the Fl_Offscreen
};

}  // namespace sorvane::fltk
