// The measuring tool's shared helpers: clock, options, pixel reads, focus and XTEST taps.
#include "Xm.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace xm {

// Supplies what the measuring commands share: a monotonic millisecond clock, option parsing, pixel
// reads, window look-up, focus control and fake key taps. OpenDisplay comes first, as it installs
// the handler that turns X errors into lastXError instead of ending the process. ClientOf then
// finds where the rows start in the window, GrabBar reads one row's pixels from there through
// Grab, and BarFull judges them. Tap names no window, so a caller uses Activate beforehand to put
// the focus where the key should land.
double NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Splits the time into seconds and nanoseconds: 1234.5 becomes 1 s and 234,500,000 ns. The
// deadline is absolute, so a sleep restarted after a signal still ends at the same moment.
void SleepUntilMs(double t) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(t / 1e3);
  ts.tv_nsec = static_cast<long>((t - ts.tv_sec * 1e3) * 1e6);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

void SleepMs(double ms) { SleepUntilMs(NowMs() + ms); }

std::string Options::Get(const std::string& name, const std::string& fallback) const {
  auto it = named.find(name);
  return it == named.end() ? fallback : it->second;
}

// The fallback serves only for an absent option; text that does not start with a number reads as
// 0.
double Options::Number(const std::string& name, double fallback) const {
  auto it = named.find(name);
  return it == named.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}

Options ParseOptions(int argc, char** argv, int first) {
  Options o;
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      // Words after "--" are kept as they are, even those starting with dashes, so a command line
      // can carry its own flags.
      for (++i; i < argc; ++i) o.words.push_back(argv[i]);
      break;
    }
    if (a.rfind("--", 0) == 0) {
      // A flag takes the next word as its value unless that is another flag.
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
        o.named[a.substr(2)] = argv[++i];
      } else {
        // The "1" makes a bare flag count as present for Has and read as 1 through Number.
        o.named[a.substr(2)] = "1";
      }
    } else {
      o.words.push_back(a);
    }
  }
  return o;
}

// Requests without a reply report their errors only at a later round trip, so this is set to 0
// just before a call whose own failure matters.
int lastXError = 0;

namespace {
int KeepError(Display*, XErrorEvent* e) {
  lastXError = e->error_code;
  return 0;
}
}  // namespace

Display* OpenDisplay() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "xmeasure: cannot open display %s\n", std::getenv("DISPLAY"));
    std::exit(2);
  }
  XSetErrorHandler(KeepError);
  return dpy;
}

// A failed read returns before out is touched, so the caller's image keeps its former content.
bool Grab(Display* dpy, Window w, int x, int y, int width, int height, Image& out) {
  lastXError = 0;
  XImage* im = XGetImage(dpy, w, x, y, width, height, AllPlanes, ZPixmap);
  if (!im) return false;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  // With this layout a pixel is already 0xRRGGBB, and copying rows avoids an XGetPixel call for
  // each one. Both paths mask off the top byte, so stray bits there cannot make two equal frames
  // differ.
  const bool fast = im->bits_per_pixel == 32 && im->red_mask == 0xff0000 &&
                    im->green_mask == 0xff00 && im->blue_mask == 0xff;
  for (int j = 0; j < height; ++j) {
    if (fast) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(im->data + j * im->bytes_per_line);
      for (int i = 0; i < width; ++i) out.pixels[j * width + i] = row[i] & 0xffffff;
    } else {
      for (int i = 0; i < width; ++i) out.pixels[j * width + i] = XGetPixel(im, i, j) & 0xffffff;
    }
  }
  XDestroyImage(im);
  return true;
}

bool IsBarCyan(std::uint32_t p) {
  return std::abs(Red(p) - 128) <= 8 && Green(p) >= 247 && Blue(p) >= 247;
}

bool IsDark(std::uint32_t p) { return Red(p) < 110 && Green(p) < 110 && Blue(p) < 110; }

// The origin is what remains after taking the client size from the window size: a 196 x 319 window
// gives 0,20. A smaller window, or one whose geometry cannot be read, gives 0,0. The origin
// option, as "x,y", overrides both numbers.
Client ClientOf(Display* dpy, Window w, const Options& o) {
  Client c;
  int x, y;
  Geometry(dpy, w, x, y, c.width, c.height);
  c.ox = c.width - kClientWidth;
  c.oy = c.height - kClientHeight;
  if (c.ox < 0) c.ox = 0;
  if (c.oy < 0) c.oy = 0;
  if (o.Has("origin")) std::sscanf(o.Get("origin", "").c_str(), "%d,%d", &c.ox, &c.oy);
  return c;
}

// Tests 21 points, in columns up to 8 and from 90 on, so the time text between them has no say. A
// point outside the image counts as not full.
bool BarFull(const Image& bar) {
  static const int xs[] = {2, 4, 6, 8, 90, 93, 96};
  static const int ys[] = {3, 8, 13};
  for (int y : ys)
    for (int x : xs)
      if (x >= bar.width || y >= bar.height || !IsBarCyan(bar.At(x, y))) return false;
  return true;
}

bool GrabBar(Display* dpy, Window w, const Client& c, int row, Image& out) {
  const Rect r = BarRect(row);
  return Grab(dpy, w, c.ox + r.x, c.oy + r.y, r.width, r.height, out);
}

bool Geometry(Display* dpy, Window w, int& x, int& y, int& width, int& height) {
  lastXError = 0;
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || lastXError) return false;
  Window child;
  // The position is taken relative to the root because a window manager may have put the window
  // inside a frame, where a.x and a.y would count from that frame.
  XTranslateCoordinates(dpy, w, a.root, 0, 0, &x, &y, &child);
  width = a.width;
  height = a.height;
  return true;
}

long WindowPid(Display* dpy, Window w) {
  Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                         &data) == Success &&
      data && n == 1) {
    // Xlib hands over 32-bit properties as an array of long, even where long has 64 bits, hence
    // the unsigned long read.
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

std::string WindowName(Display* dpy, Window w) {
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  std::string name;
  // The length counts 32-bit units, so 256 allows names of up to 1024 bytes.
  if (XGetWindowProperty(dpy, w, netName, 0, 256, False, utf8, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), n);
  }
  if (data) XFree(data);
  if (name.empty()) {
    char* s = nullptr;
    if (XFetchName(dpy, w, &s) && s) {
      name = s;
      XFree(s);
    }
  }
  return name;
}

Window ParseWindow(const std::string& text) {
  // Base 0 accepts both 0x-prefixed hex, as Info prints it, and decimal; text without a number
  // gives 0.
  return static_cast<Window>(std::strtoul(text.c_str(), nullptr, 0));
}

bool FocusInside(Display* dpy, Window w) {
  Window focus;
  int revert;
  XGetInputFocus(dpy, &focus, &revert);
  // The focus may rest on the window or on one of its descendants.
  while (focus != None && focus != PointerRoot) {
    if (focus == w) return true;
    Window root, parent, *kids = nullptr;
    unsigned int n;
    lastXError = 0;
    if (!XQueryTree(dpy, focus, &root, &parent, &kids, &n) || lastXError) return false;
    if (kids) XFree(kids);
    // A top-level window has been reached without meeting w, so the focus lies elsewhere.
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

// Gives the window manager the first half of the timeout, then sets the focus directly, once: with
// 1000 ms that happens after about 500. The check after the loop catches a change during the last
// sleep.
bool Activate(Display* dpy, Window w, double timeoutMs) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // a pager's request: window managers honour it without question
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  XSync(dpy, False);
  const double end = NowMs() + timeoutMs;
  bool forced = false;
  while (NowMs() < end) {
    if (FocusInside(dpy, w)) return true;
    if (!forced && NowMs() > end - timeoutMs / 2) {
      XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
      XSync(dpy, False);
      forced = true;
    }
    SleepMs(5);
  }
  return FocusInside(dpy, w);
}

void Tap(Display* dpy, const std::string& key) {
  KeySym sym = XStringToKeysym(key.c_str());
  KeyCode code = XKeysymToKeycode(dpy, sym);
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  // No reply is awaited here, so without the flush the key events could stay in Xlib's buffer
  // while the caller is already timing their effect.
  XFlush(dpy);
}

int Info(const Options& o) {
  Display* dpy = OpenDisplay();
  Window w = ParseWindow(o.Get("window", "0"));
  int x, y, width, height;
  if (!Geometry(dpy, w, x, y, width, height)) {
    std::printf("error=no-such-window\n");
    return 1;
  }
  Client c = ClientOf(dpy, w, o);
  int full = 0;
  for (int r = 0; r < kRows; ++r) {
    Image bar;
    // A row that cannot be read counts as not full rather than ending the command.
    if (GrabBar(dpy, w, c, r, bar) && BarFull(bar)) ++full;
  }
  std::printf("window=0x%lx x=%d y=%d w=%d h=%d origin=%d,%d pid=%ld rows_full=%d name=%s\n", w, x,
              y, width, height, c.ox, c.oy, WindowPid(dpy, w), full, WindowName(dpy, w).c_str());
  return 0;
}

}  // namespace xm
