// The end-to-end tests' eyes and hands on the X display: finds windows, reads pixels and
// properties, sends the close request, and offers a window of its own that records the keys
// it gets. Every wait polls with a timeout.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

Display* display = nullptr;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Polls `done` every 20 ms until it holds or `seconds` have passed.
bool PollUntil(double seconds, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string WindowName(Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  if (XGetWindowProperty(display, w, netName, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return name;
  }
  char* plain = nullptr;
  if (XFetchName(display, w, &plain) && plain != nullptr) {
    name = plain;
    XFree(plain);
  }
  return name;
}

Window FindByName(Window w, const std::string& name) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable &&
      WindowName(w) == name)
    return w;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = FindByName(children[i], name);
  if (children != nullptr) XFree(children);
  return found;
}

bool Exists(Window w) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, w, &attributes) != 0;
}

std::vector<long> CardinalProperty(Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 64, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
    XFree(data);
  }
  return values;
}

struct Rgb {
  int r, g, b;
};

// One screenshot of a rectangle of the root window, in root coordinates. With XPROBE_SHOT_WINDOW
// set to a window's id, the rectangle is read from that window's own contents instead: a
// rootless X server (Xwayland) keeps no image of the screen on its root window.
class Shot {
 public:
  Shot(int x, int y, int w, int h) : x_(x), y_(y) {
    Window from = DefaultRootWindow(display);
    int fromX = x, fromY = y;
    if (const char* id = std::getenv("XPROBE_SHOT_WINDOW")) {
      Window child = 0;
      const Window target = std::strtoul(id, nullptr, 0);
      if (XTranslateCoordinates(display, from, target, x, y, &fromX, &fromY, &child)) from = target;
    }
    image_ = XGetImage(display, from, fromX, fromY, static_cast<unsigned>(w),
                       static_cast<unsigned>(h), AllPlanes, ZPixmap);
  }
  ~Shot() {
    if (image_ != nullptr) XDestroyImage(image_);
  }
  bool Ok() const { return image_ != nullptr; }
  Rgb At(int x, int y) const {
    const unsigned long p = XGetPixel(image_, x - x_, y - y_);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
  }

 private:
  int x_, y_;
  XImage* image_ = nullptr;
};

bool IsCyan(const Rgb& c) { return c.r == 128 && c.g == 255 && c.b == 255; }

// The cyan pixels of a row: how many, and where the first one is (-1 if none).
std::pair<int, int> CyanRun(int x, int y, int w) {
  Shot shot(x, y, w, 1);
  if (!shot.Ok()) return {-1, -1};
  int count = 0, first = -1;
  for (int i = 0; i < w; ++i)
    if (IsCyan(shot.At(x + i, y))) {
      if (first < 0) first = i;
      ++count;
    }
  return {count, first};
}

// The window manager is there once it manages a window of ours: it announces itself before it
// takes on windows mapped while it starts, and may miss those.
int WaitForWindowManager(double timeout) {
  const Window root = DefaultRootWindow(display);
  if (!PollUntil(timeout,
                 [root] { return CardinalProperty(root, "_NET_SUPPORTING_WM_CHECK").size() == 1; }))
    return 1;
  const Window w = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  bool managed = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  while (!managed && std::chrono::steady_clock::now() < end) {
    XMapWindow(display, w);
    XFlush(display);
    managed = PollUntil(1.0, [w] { return !CardinalProperty(w, "WM_STATE").empty(); });
    if (!managed) XUnmapWindow(display, w);
  }
  XDestroyWindow(display, w);
  XSync(display, False);
  return managed ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr, "usage: xprobe <command> ...\n");
  return 2;
}

int Find(const std::string& name, double timeout) {
  Window found = 0;
  const bool ok = PollUntil(timeout, [&] {
    found = FindByName(DefaultRootWindow(display), name);
    return found != 0;
  });
  if (!ok) return 1;
  std::printf("%lu\n", found);
  return 0;
}

// Client origin and size, then the frame's origin and size (the same without a frame).
int Geometry(Window w) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, w, &attributes)) return 1;
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  std::vector<long> e = CardinalProperty(w, "_NET_FRAME_EXTENTS");
  if (e.size() != 4) e = {0, 0, 0, 0};
  std::printf("%d %d %d %d %ld %ld %ld %ld\n", x, y, attributes.width, attributes.height, x - e[0],
              y - e[2], attributes.width + e[0] + e[1], attributes.height + e[2] + e[3]);
  return 0;
}

int Close(Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, w, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

// Asks the window manager, as a window menu or a pager would, to add or remove a _NET_WM_STATE
// (or two) of a window; "iconic" asks it to iconify the window (WM_CHANGE_STATE).
int AskState(Window w, const std::string& action, const std::string& first,
             const std::string& second) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.format = 32;
  if (action == "iconic") {
    event.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
    event.xclient.data.l[0] = IconicState;
  } else {
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.data.l[0] = action == "add" ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, first.c_str(), False));
    if (!second.empty())
      event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, second.c_str(), False));
    event.xclient.data.l[3] = 2;  // from a pager: what the user picked
  }
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  return 0;
}

// Records the distinct cyan counts each row shows, in order, until every row has changed at
// least once and come to show `last`, or the time is up. Prints one line per row.
int BarSequence(int last, double timeout, const std::vector<std::pair<int, int>>& rows, int width) {
  std::vector<std::vector<int>> seen(rows.size());
  PollUntil(timeout, [&] {
    bool all = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int count = CyanRun(rows[i].first, rows[i].second, width).first;
      if (seen[i].empty() || seen[i].back() != count) seen[i].push_back(count);
      all = all && seen[i].size() > 1 && count == last;
    }
    return all;
  });
  for (const auto& row : seen) {
    for (std::size_t i = 0; i < row.size(); ++i) std::printf(i ? " %d" : "%d", row[i]);
    std::printf("\n");
  }
  return 0;
}

// Watches one row's bar for `seconds` and prints, for every change of its cyan count, when it
// was seen: milliseconds on the monotonic clock, and the count. Polled every 2 ms.
int TickTimes(int x, int y, int width, double seconds) {
  using Clock = std::chrono::steady_clock;
  int last = CyanRun(x, y, width).first;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    const int count = CyanRun(x, y, width).first;
    if (count != last) {
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
      std::printf("%lld %d\n", static_cast<long long>(ms.count()), count);
      std::fflush(stdout);
      last = count;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

// Rows of a rectangle that differ from its most common colour, grouped into bands:
// "top bottom share%" per band, share being the part of the band's pixels that differ.
int Bands(int x, int y, int w, int h) {
  Shot shot(x, y, w, h);
  if (!shot.Ok()) return 1;
  std::map<long, int> histogram;
  auto key = [](const Rgb& c) { return (static_cast<long>(c.r) << 16) | (c.g << 8) | c.b; };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) ++histogram[key(shot.At(x + i, y + j))];
  long background = 0;
  int best = 0;
  for (const auto& [colour, n] : histogram)
    if (n > best) best = n, background = colour;
  int top = -1, differing = 0;
  for (int j = 0; j <= h; ++j) {
    int rowDiffers = 0;
    if (j < h)
      for (int i = 0; i < w; ++i) rowDiffers += key(shot.At(x + i, y + j)) != background;
    if (rowDiffers > 0) {
      if (top < 0) top = j, differing = 0;
      differing += rowDiffers;
    } else if (top >= 0) {
      std::printf("%d %d %d\n", top, j - 1, differing * 100 / (w * (j - top)));
      top = -1;
    }
  }
  return 0;
}

// Pixels darker than mid-grey in a rectangle.
int Dark(int x, int y, int w, int h) {
  Shot shot(x, y, w, h);
  if (!shot.Ok()) return 1;
  int n = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const Rgb c = shot.At(x + i, y + j);
      n += c.r + c.g + c.b < 3 * 100;
    }
  std::printf("%d\n", n);
  return 0;
}

struct Box {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where the pixels darker than mid-grey lie in a rectangle, leaving out those inside any of
// the boxes given (lines that are not text): "left top right bottom" on the screen, both ends
// included, or "none".
int Ink(const Box& area, const std::vector<Box>& skipped) {
  Shot shot(area.x, area.y, area.w, area.h);
  if (!shot.Ok()) return 1;
  int left = 0, top = 0, right = -1, bottom = -1;
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) {
      const Rgb c = shot.At(x, y);
      if (c.r + c.g + c.b >= 3 * 100) continue;
      bool skip = false;
      for (const Box& b : skipped) skip = skip || b.Holds(x, y);
      if (skip) continue;
      if (right < left) {
        left = right = x, top = bottom = y;
      } else {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  if (right < left)
    std::printf("none\n");
  else
    std::printf("%d %d %d %d\n", left, top, right, bottom);
  return 0;
}

bool HasChildren(Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, w, &root, &parent, &children, &count)) return false;
  if (children != nullptr) XFree(children);
  return count > 0;
}

// The mapped override-redirect window (an open drop-down menu): "x y w h". Frames that a window
// manager makes override-redirect (icewm) hold the window they frame; a drop-down holds none.
// The menu bar's entry shows in a window of its own over the bar, at a larger scale as large as
// the size asked for: given `below`, only a window whose top lies lower counts.
int Popup(double timeout, int below) {
  int gx = 0, gy = 0, gw = 0, gh = 0;
  const bool ok = PollUntil(timeout, [&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
      return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display, children[i], &a) && a.override_redirect &&
          a.map_state == IsViewable && a.width > 20 && a.height > 20 && a.y > below &&
          !HasChildren(children[i])) {
        gx = a.x, gy = a.y, gw = a.width, gh = a.height;
        found = true;
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  });
  if (!ok) return 1;
  std::printf("%d %d %d %d\n", gx, gy, gw, gh);
  return 0;
}

void Log(FILE* log, const XKeyEvent& key) {
  const KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&key), 0);
  const char* name = XKeysymToString(sym);
  std::fprintf(log, "%s %s\n", name != nullptr ? name : "?", key.send_event ? "sent" : "real");
  std::fflush(log);
}

// A window of its own, named `name`, that writes every key it gets to `path`.
int KeyWindow(const std::string& name, const std::string& path) {
  FILE* log = std::fopen(path.c_str(), "w");
  if (log == nullptr) return 1;
  const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 600, 600, 200, 120, 0,
                                       0, WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, w, name.c_str());
  XSelectInput(display, w, KeyPressMask);
  XMapWindow(display, w);
  XFlush(display);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress) Log(log, event.xkey);
  }
}

// Records every key press that reaches another client's window `w`.
int WatchKeys(Window w, const std::string& path) {
  FILE* log = std::fopen(path.c_str(), "w");
  if (log == nullptr) return 1;
  XSelectInput(display, w, KeyPressMask | StructureNotifyMask);
  XFlush(display);
  std::fprintf(log, "ready\n");
  std::fflush(log);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress) Log(log, event.xkey);
    if (event.type == DestroyNotify) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  XSetErrorHandler(IgnoreErrors);
  const std::string command = argv[1];
  auto arg = [&](int i) { return i < argc ? std::string(argv[i]) : std::string(); };
  auto num = [&](int i) { return std::atof(arg(i).c_str()); };
  auto integer = [&](int i) { return std::atoi(arg(i).c_str()); };
  auto window = [&](int i) { return static_cast<Window>(std::strtoul(argv[i], nullptr, 0)); };

  if (command == "wait-wm" && argc == 3) return WaitForWindowManager(num(2));
  if (command == "find" && argc == 4) return Find(arg(2), num(3));
  if (command == "gone" && argc == 4) {
    const Window w = window(2);
    return PollUntil(num(3), [w] { return !Exists(w); }) ? 0 : 1;
  }
  if (command == "geometry" && argc == 3) return Geometry(window(2));
  if (command == "close" && argc == 3) return Close(window(2));
  if (command == "ask-state" && argc >= 4 && argc <= 6)
    return AskState(window(2), arg(3), arg(4), arg(5));
  if (command == "pixel" && argc == 4) {
    Shot shot(integer(2), integer(3), 1, 1);
    if (!shot.Ok()) return 1;
    const Rgb c = shot.At(integer(2), integer(3));
    std::printf("%d %d %d\n", c.r, c.g, c.b);
    return 0;
  }
  if (command == "cyan" && argc == 5) {
    const auto [count, first] = CyanRun(integer(2), integer(3), integer(4));
    std::printf("%d %d\n", count, first);
    return 0;
  }
  // With an eighth argument the run must also begin that many pixels from x.
  if (command == "wait-cyan" && (argc == 7 || argc == 8)) {
    const int want = integer(5);
    const int first = argc == 8 ? integer(7) : -2;
    return PollUntil(num(6),
                     [&] {
                       const auto [count, at] = CyanRun(integer(2), integer(3), integer(4));
                       return count == want && (first == -2 || at == first);
                     })
               ? 0
               : 1;
  }
  if (command == "bar-sequence" && argc >= 7 && (argc - 5) % 2 == 0) {
    std::vector<std::pair<int, int>> rows;
    for (int i = 5; i + 1 < argc; i += 2) rows.emplace_back(integer(i), integer(i + 1));
    return BarSequence(integer(2), num(3), rows, integer(4));
  }
  if (command == "now" && argc == 2) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::printf("%lld\n", static_cast<long long>(ms.count()));
    return 0;
  }
  if (command == "tick-times" && argc == 6)
    return TickTimes(integer(2), integer(3), integer(4), num(5));
  if (command == "bands" && argc == 6) return Bands(integer(2), integer(3), integer(4), integer(5));
  if (command == "ink" && argc >= 6 && (argc - 6) % 4 == 0) {
    std::vector<Box> skipped;
    for (int i = 6; i + 3 < argc; i += 4)
      skipped.push_back({integer(i), integer(i + 1), integer(i + 2), integer(i + 3)});
    return Ink({integer(2), integer(3), integer(4), integer(5)}, skipped);
  }
  if (command == "dark" && argc == 6) return Dark(integer(2), integer(3), integer(4), integer(5));
  if (command == "popup" && (argc == 3 || argc == 4))
    return Popup(num(2), argc == 4 ? integer(3) : INT_MIN);
  if (command == "keywin" && argc == 4) return KeyWindow(arg(2), arg(3));
  if (command == "watch-keys" && argc == 4) return WatchKeys(window(2), arg(3));
  return Usage();
}
