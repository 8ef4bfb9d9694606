// Xlib calls of the timer window that FLTK 1.3 has no call for.
#include "platform/fltk/XWindow_fltk.h"
// clang-format off: before the X headers, whose None macro would replace Border::None.
#include "core/DisplayScale.h"
// clang-format on

// Fl_X, through which a program hands FLTK an X window it made itself, is declared only for
// FLTK's internals.
#define FL_INTERNALS 1
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/fltk/Icon_fltk.h"
#include "platform/fltk/UniqueHandle_fltk.h"

namespace sorvane::fltk {
namespace {

Atom AtomOf(const char* name) { return XInternAtom(fl_display, name, False); }

// The events FLTK selects on its own top-level windows.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            KeymapStateMask | FocusChangeMask | ButtonPressMask |
                            ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                            PropertyChangeMask | PointerMotionMask;

std::vector<Atom> ReadStates(Window xid) {
  std::vector<Atom> states;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(fl_display, xid, AtomOf("_NET_WM_STATE"), 0, 64, False,
                                        XA_ATOM, &type, &format, &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status == Success && data != nullptr && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    states.assign(atoms, atoms + count);
  }
  return states;
}

void SetProtocolsAndClass(Window xid) {
  Atom deleteWindow = AtomOf("WM_DELETE_WINDOW");
  XSetWMProtocols(fl_display, xid, &deleteWindow, 1);
  XClassHint classHint{const_cast<char*>("sorvane"), const_cast<char*>("Sorvane")};
  XSetClassHint(fl_display, xid, &classHint);
  const XMemory<XWMHints> hints(XAllocWMHints());
  if (hints) {
    hints.Get()->flags = InputHint;
    hints.Get()->input = True;
    XSetWMHints(fl_display, xid, hints.Get());
  }
  const long pid = getpid();
  XChangeProperty(fl_display, xid, AtomOf("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // Motif hints, listed one by one (some window managers ignore the "all but" form): move and
  // close; a border, a title bar and its window menu. No resizing, minimising or maximising.
  const long motif[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
  const Atom motifAtom = AtomOf("_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, xid, motifAtom, motifAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  const std::vector<unsigned long> icon = NetWmIcon();
  XChangeProperty(fl_display, xid, AtomOf("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
}

void SendState(Window xid, long action, Atom first, Atom second) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = AtomOf("_NET_WM_STATE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = action;
  event.xclient.data.l[1] = static_cast<long>(first);
  event.xclient.data.l[2] = static_cast<long>(second);
  event.xclient.data.l[3] = 1;  // from a normal application
  (void)XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

constexpr long kStateRemove = 0, kStateAdd = 1;

// Whether the window manager lists `atom` in _NET_SUPPORTED.
bool Supported(Atom atom) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), AtomOf("_NET_SUPPORTED"), 0,
                         4096, False, XA_ATOM, &type, &format, &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status != Success || data == nullptr || type != XA_ATOM || format != 32) return false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i)
    if (atoms[i] == atom) return true;
  return false;
}

void WriteSizeHints(Window xid, int width, int height, bool placed, int x, int y) {
  const XMemory<XSizeHints> owned(XAllocSizeHints());
  XSizeHints* hints = owned.Get();
  if (hints == nullptr) return;
  hints->flags = PMinSize | PMaxSize | PWinGravity;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  hints->win_gravity = NorthWestGravity;
  if (placed) {
    hints->flags |= USPosition | PPosition;
    hints->x = x;
    hints->y = y;
  }
  XSetWMNormalHints(fl_display, xid, hints);
}

}  // namespace

int ReadDisplayDpi() {
  fl_open_display();
  // Only the server's resources count, as for every other client on the desktop; XGetDefault
  // would read ~/.Xdefaults too when the server holds none.
  const char* resources = XResourceManagerString(fl_display);
  if (resources == nullptr) return layout::kBaseDpi;
  XrmInitialize();
  const UniqueHandle<XrmDatabase, &XrmDestroyDatabase> database(XrmGetStringDatabase(resources));
  if (!database) return layout::kBaseDpi;
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database.Get(), "Xft.dpi", "Xft.Dpi", &type, &value) || value.addr == nullptr)
    return layout::kBaseDpi;
  return layout::DpiFromText(std::string(value.addr));
}

void CreateUnmappedXWindow(Fl_Window& window) {
  fl_open_display();
  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.colormap = fl_colormap;
  attributes.border_pixel = 0;
  attributes.bit_gravity = ForgetGravity;
  const unsigned long mask = CWBorderPixel | CWColormap | CWEventMask | CWBitGravity;
  const Window xid =
      XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), window.x(), window.y(),
                    static_cast<unsigned>(window.w()), static_cast<unsigned>(window.h()), 0,
                    fl_visual->depth, InputOutput, fl_visual->visual, mask, &attributes);
  Fl_X* created = Fl_X::set_xid(&window, xid);
  XSetWMProperties(fl_display, xid, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  SetProtocolsAndClass(xid);
  WriteSizeHints(xid, window.w(), window.h(), false, 0, 0);
  // With the X window in place these reach it: the caption and the icons.
  window.label(window.label());
  created->set_icons();
}

FrameExtents ReadFrameExtents(const Fl_Window& window) {
  FrameExtents extents;
  const Window xid = fl_xid(&window);
  if (xid == 0) return extents;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(fl_display, xid, AtomOf("_NET_FRAME_EXTENTS"), 0, 4, False,
                                        XA_CARDINAL, &type, &format, &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status == Success && data != nullptr && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    extents = {static_cast<int>(values[0]), static_cast<int>(values[1]),
               static_cast<int>(values[2]), static_cast<int>(values[3])};
  }
  return extents;
}

void ClientOrigin(const Fl_Window& window, int& x, int& y) {
  Window child = 0;
  x = y = 0;
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  (void)XTranslateCoordinates(fl_display, xid, RootWindow(fl_display, fl_screen), 0, 0, &x, &y,
                              &child);
}

FrameGeometry ReadFrameGeometry(const Fl_Window& window) {
  FrameGeometry geometry;
  const Window xid = fl_xid(&window);
  if (xid == 0) return geometry;
  ClientOrigin(window, geometry.x, geometry.y);
  const FrameExtents frame = ReadFrameExtents(window);
  geometry.x -= frame.left;
  geometry.y -= frame.top;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(fl_display, xid, &attributes) != 0) {
    geometry.clientWidth = attributes.width;
    geometry.clientHeight = attributes.height;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(fl_display, xid, &root, &parent, &children, &count) != 0) {
    const XMemory<Window> owned(children);
    geometry.framed = parent != root;
  }
  return geometry;
}

void MoveFrameTo(Fl_Window& window, int x, int y, int width, int height) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  WriteSizeHints(xid, width, height, true, x, y);
  XMoveResizeWindow(fl_display, xid, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XFlush(fl_display);
}

void RestoreFrameTo(Fl_Window& window, int x, int y, int width, int height) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  const Atom moveResize = AtomOf("_NET_MOVERESIZE_WINDOW");
  if (!Supported(moveResize)) {
    MoveFrameTo(window, x, y, width, height);
    return;
  }
  WriteSizeHints(xid, width, height, true, x, y);
  // Static gravity, which places the client window itself: fluxbox reads the position of this
  // message as the client's whatever the gravity, and the others as the frame's for north-west
  // gravity only. x, y, width and height given; from a pager.
  const FrameExtents frame = ReadFrameExtents(window);
  constexpr long kStatic = 10, kAllFields = 0xf << 8, kFromPager = 2 << 12;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = moveResize;
  event.xclient.format = 32;
  event.xclient.data.l[0] = kStatic | kAllFields | kFromPager;
  event.xclient.data.l[1] = x + frame.left;
  event.xclient.data.l[2] = y + frame.top;
  event.xclient.data.l[3] = width;
  event.xclient.data.l[4] = height;
  (void)XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(fl_display);
}

WmStates ReadWmStates(const Fl_Window& window) {
  WmStates states;
  const Window xid = fl_xid(&window);
  if (xid == 0) return states;
  const Atom vertical = AtomOf("_NET_WM_STATE_MAXIMIZED_VERT");
  const Atom horizontal = AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ");
  const Atom fullscreen = AtomOf("_NET_WM_STATE_FULLSCREEN");
  const Atom attention = AtomOf("_NET_WM_STATE_DEMANDS_ATTENTION");
  for (Atom a : ReadStates(xid)) {
    if (a == attention) states.demandsAttention = true;
    if (a == vertical || a == horizontal) states.maximised = true;
    if (a == fullscreen) states.fullscreen = true;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom wmState = AtomOf("WM_STATE");
  const int status = XGetWindowProperty(fl_display, xid, wmState, 0, 2, False, wmState, &type,
                                        &format, &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status == Success && data != nullptr && format == 32 && count >= 1) {
    const long state = reinterpret_cast<const long*>(data)[0];
    states.iconic = state == IconicState;
    states.managed = state == IconicState || state == NormalState;
  }
  return states;
}

void RemoveSizeStates(Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  SendState(xid, kStateRemove, AtomOf("_NET_WM_STATE_MAXIMIZED_VERT"),
            AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ"));
  SendState(xid, kStateRemove, AtomOf("_NET_WM_STATE_FULLSCREEN"), 0);
  XFlush(fl_display);
}

void RemoveAttention(Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  SendState(xid, kStateRemove, AtomOf("_NET_WM_STATE_DEMANDS_ATTENTION"), 0);
  XFlush(fl_display);
}

void MapAgain(Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  XMapWindow(fl_display, xid);
  XFlush(fl_display);
}

void SetAbove(Fl_Window& window, bool mapped, bool on) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  const Atom state = AtomOf("_NET_WM_STATE");
  const Atom above = AtomOf("_NET_WM_STATE_ABOVE");
  if (mapped) {
    SendState(xid, on ? kStateAdd : kStateRemove, above, 0);
  } else {
    std::vector<Atom> states = ReadStates(xid);
    std::vector<Atom> kept;
    for (Atom a : states)
      if (a != above) kept.push_back(a);
    if (on) kept.push_back(above);
    XChangeProperty(fl_display, xid, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kept.data()),
                    static_cast<int>(kept.size()));
  }
  XFlush(fl_display);
}

void MapWithoutFocus(Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  const long zero = 0;
  XChangeProperty(fl_display, xid, AtomOf("_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&zero), 1);
}

}  // namespace sorvane::fltk

namespace sorvane::fltk {

unsigned long WindowId(const Fl_Window& window) { return fl_xid(&window); }

int FunctionKeyPressed() {
  // FLTK hands on a key the server repeats as a key-down whose X event is the release that came
  // with the repeated press, so either kind names the key.
  if (fl_xevent == nullptr || (fl_xevent->type != KeyPress && fl_xevent->type != KeyRelease))
    return -1;
  const KeySym sym =
      XkbKeycodeToKeysym(fl_display, static_cast<KeyCode>(fl_xevent->xkey.keycode), 0, 0);
  if (sym < XK_F1 || sym > XK_F12) return -1;
  return static_cast<int>(sym - XK_F1);
}

WindowEvent EventOf(const void* event, const Fl_Window& window) {
  const auto* xevent = static_cast<const XEvent*>(event);
  const Window xid = fl_xid(&window);
  if (xid == 0 || xevent->xany.window != xid) return WindowEvent::Other;
  switch (xevent->type) {
    case MapNotify:
      return WindowEvent::Mapped;
    case UnmapNotify:
      return WindowEvent::Unmapped;
    case ConfigureNotify:
    case ReparentNotify:
      return WindowEvent::Configured;
    case PropertyNotify: {
      const Atom changed = xevent->xproperty.atom;
      if (changed == AtomOf("_NET_FRAME_EXTENTS")) return WindowEvent::Configured;
      if (changed == AtomOf("_NET_WM_STATE") || changed == AtomOf("WM_STATE"))
        return WindowEvent::StatesChanged;
      return WindowEvent::Other;
    }
    default:
      return WindowEvent::Other;
  }
}

namespace {

int (*lostHandler)(void*) = nullptr;
void* lostData = nullptr;

int ConnectionBroken(Display* display) {
  // The hook library's own connection breaks with the same server; that one is the library's.
  if (display != fl_display || lostHandler == nullptr) return 0;
  // Anything that reached the server from here would come back here.
  static bool running = false;
  if (running) _exit(1);
  running = true;
  _exit(lostHandler(lostData));
}

}  // namespace

void OnConnectionLost(int (*lost)(void* data), void* data) {
  lostHandler = lost;
  lostData = data;
  (void)XSetIOErrorHandler(&ConnectionBroken);
  // Xlib writes to its socket without MSG_NOSIGNAL: a drawing sent just after the server went
  // would end the program by SIGPIPE before the broken connection is noticed.
  (void)std::signal(SIGPIPE, SIG_IGN);
}

void FlushDisplay() {
  if (fl_display != nullptr) XFlush(fl_display);
}

void QuietCopies() {
  // FLTK draws with one GC for all windows; it is made at the first drawing.
  static GC quieted = nullptr;
  if (fl_gc == nullptr || fl_gc == quieted) return;
  XSetGraphicsExposures(fl_display, fl_gc, False);
  quieted = fl_gc;
}

}  // namespace sorvane::fltk
