// A stand-in timer window for trying the tool without the real program: the same geometry,
// F1..F12 restart a row while the window has the focus, one tick a second.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <array>
#include <cstdio>
#include <string>

#include "Xm.h"

namespace xm {

// Opens a window, paints twelve countdown rows, then serves key presses and a one-second tick from
// one loop that has no exit of its own. The array left holds each row's remaining seconds: a key
// press refills one entry, the tick lowers the positive ones, and draw turns an entry into pixels.
int Fake(const Options& o) {
  Display* dpy = OpenDisplay();
  const int duration = static_cast<int>(o.Number("duration", 300));
  const int menu = 20;
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 100, 100, kClientWidth,
                                 kClientHeight + menu, 0, 0, 0xd4d0c8);
  XStoreName(dpy, w, "xmeasure fake Ver1.00");
  XSelectInput(dpy, w, ExposureMask | KeyPressMask);
  XMapWindow(dpy, w);
  GC gc = XCreateGC(dpy, w, 0, nullptr);
  std::array<int, kRows> left{};
  bool running = false;
  double nextTick = 0;

  auto draw = [&](int r) {
    const Rect b = BarRect(r);
    // Width of the white part laid over the bar from the left, rounded to the nearest percent.
    // With duration 300, left 150 gives 50, while 299 still gives 0, so the bar looks full after
    // the first tick.
    const int cover = left[r] == 0 ? 100 : 100 - (left[r] * 100 + duration / 2) / duration;
    XSetForeground(dpy, gc, 0x80ffff);
    XFillRectangle(dpy, w, gc, b.x, menu + b.y, b.width, b.height);
    XSetForeground(dpy, gc, 0xffffff);
    XFillRectangle(dpy, w, gc, b.x, menu + b.y, cover, b.height);
    XSetForeground(dpy, gc, 0);
    const std::string t = std::to_string(left[r]);
    XDrawString(dpy, w, gc, b.x + 46, menu + b.y + 15, t.c_str(), static_cast<int>(t.size()));
    const Rect k = KeyRect(r);
    const std::string key = "F" + std::to_string(r + 1) + " (" + std::to_string(duration) + "s)";
    XDrawString(dpy, w, gc, k.x + 4, menu + k.y + 13, key.c_str(), static_cast<int>(key.size()));
  };
  auto drawAll = [&]() {
    XSetForeground(dpy, gc, 0);
    XDrawString(dpy, w, gc, 6, 14, "Menu", 4);
    for (int r = 0; r < kRows; ++r) draw(r);
    XFlush(dpy);
  };

  pollfd p{ConnectionNumber(dpy), POLLIN, 0};
  while (true) {
    // Empty Xlib's own queue before poll, which sees only the socket and would sleep past events
    // already read from it.
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == Expose && e.xexpose.count == 0) drawAll();
      if (e.type == KeyPress) {
        const KeySym sym = XLookupKeysym(&e.xkey, 0);
        if (sym >= XK_F1 && sym <= XK_F12) {
          const int r = static_cast<int>(sym - XK_F1);
          left[r] = duration;
          draw(r);
          XFlush(dpy);
          if (!running) {
            running = true;
            // The first key press fixes the tick's phase for all rows; later presses do not shift
            // it.
            nextTick = NowMs() + 1000;
          }
        }
      }
    }
    const int wait = running ? static_cast<int>(nextTick - NowMs()) : -1;
    // An overdue tick must wait 0, since a negative timeout blocks for good. The clock is checked
    // again because cutting 999.7 to 999 wakes poll early.
    if (poll(&p, 1, wait < 0 && running ? 0 : wait) == 0 && running && NowMs() >= nextTick) {
      nextTick += 1000;
      for (int r = 0; r < kRows; ++r) {
        if (left[r] > 0) --left[r];
        draw(r);
      }
      XFlush(dpy);
    }
  }
}

}  // namespace xm
