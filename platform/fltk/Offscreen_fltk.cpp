// FLTK's offscreen calls, which on X11 are macros of <FL/x.H>.
#include "platform/fltk/Offscreen_fltk.h"

#include <FL/fl_draw.H>
#include <FL/x.H>

namespace sorvane::fltk {

void DeleteOffscreen(unsigned long pixmap) { fl_delete_offscreen(pixmap); }

void BackgroundImage::Create(int width, int height, Fl_Color color) {
  if (pixmap_) return;
  fl_open_display();
  // fl_create_offscreen spelled out: the macro hands FLTK's ints to XCreatePixmap's unsigned
  // size and depth. The size is the client area's, the depth the visual's: never negative.
  pixmap_.Reset(XCreatePixmap(fl_display, RootWindow(fl_display, fl_screen),
                              static_cast<unsigned>(width), static_cast<unsigned>(height),
                              static_cast<unsigned>(fl_visual->depth)));
  fl_begin_offscreen(pixmap_.Get());
  fl_color(color);
  fl_rectf(0, 0, width, height);
  fl_end_offscreen();
}

void BackgroundImage::Fill(Fl_Color color, int x, int y, int width, int height) {
  fl_begin_offscreen(pixmap_.Get());
  fl_color(color);
  fl_rectf(x, y, width, height);
  fl_end_offscreen();
}

void BackgroundImage::Line(Fl_Color color, int thickness, int x1, int y1, int x2, int y2) {
  fl_begin_offscreen(pixmap_.Get());
  fl_color(color);
  // Width 0 is the server's own one-pixel line.
  fl_line_style(FL_SOLID, thickness > 1 ? thickness : 0);
  fl_line(x1, y1, x2, y2);
  fl_line_style(0);
  fl_end_offscreen();
}

void BackgroundImage::CopyTo(int x, int y, int width, int height, int sourceX, int sourceY) const {
  fl_copy_offscreen(x, y, width, height, pixmap_.Get(), sourceX, sourceY);
}

}  // namespace sorvane::fltk
