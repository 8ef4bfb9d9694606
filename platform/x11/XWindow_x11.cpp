// Xlib calls on the timer window's X window that FLTK 1.3 has no call for.
#include "platform/x11/XWindow_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <vector>

#include "platform/x11/UniqueHandle_x11.h"

namespace sorvane::x11 {
namespace {

Atom AtomOf(Display* display, const char* name) { return XInternAtom(display, name, False); }

Window RootOf(Display* display) { return DefaultRootWindow(display); }

std::vector<Atom> ReadStates(Display* display, Window xid) {
  std::vector<Atom> states;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, xid, AtomOf(display, "_NET_WM_STATE"), 0, 64,
                                        False, XA_ATOM, &type, &format, &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status == Success && data != nullptr && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    states.assign(atoms, atoms + count);
  }
  return states;
}

void SendState(Display* display, Window xid, long action, Atom first, Atom second) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = AtomOf(display, "_NET_WM_STATE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = action;
  event.xclient.data.l[1] = static_cast<long>(first);
  event.xclient.data.l[2] = static_cast<long>(second);
  event.xclient.data.l[3] = 1;  // from a normal application
  (void)XSendEvent(display, RootOf(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

constexpr long kStateRemove = 0, kStateAdd = 1;

// Whether the window manager lists `atom` in _NET_SUPPORTED.
bool Supported(Display* display, Atom atom) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, RootOf(display), AtomOf(display, "_NET_SUPPORTED"), 0, 4096,
                         False, XA_ATOM, &type, &format, &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status != Success || data == nullptr || type != XA_ATOM || format != 32) return false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i)
    if (atoms[i] == atom) return true;
  return false;
}

void WriteSizeHints(Display* display, Window xid, int width, int height, bool placed, int x,
                    int y) {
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
  XSetWMNormalHints(display, xid, hints);
}

}  // namespace

void SetWindowProperties(Display* display, WindowId xid, const std::vector<unsigned long>& icon,
                         int width, int height) {
  XSetWMProperties(display, xid, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  Atom deleteWindow = AtomOf(display, "WM_DELETE_WINDOW");
  XSetWMProtocols(display, xid, &deleteWindow, 1);
  XClassHint classHint{const_cast<char*>("sorvane"), const_cast<char*>("Sorvane")};
  XSetClassHint(display, xid, &classHint);
  const XMemory<XWMHints> hints(XAllocWMHints());
  if (hints) {
    hints.Get()->flags = InputHint;
    hints.Get()->input = True;
    XSetWMHints(display, xid, hints.Get());
  }
  const long pid = getpid();
  XChangeProperty(display, xid, AtomOf(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // Motif hints, listed one by one (some window managers ignore the "all but" form): move and
  // close; a border, a title bar and its window menu. No resizing, minimising or maximising.
  const long motif[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
  const Atom motifAtom = AtomOf(display, "_MOTIF_WM_HINTS");
  XChangeProperty(display, xid, motifAtom, motifAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  XChangeProperty(display, xid, AtomOf(display, "_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
  WriteSizeHints(display, xid, width, height, false, 0, 0);
}

FrameExtents ReadFrameExtents(Display* display, WindowId xid) {
  FrameExtents extents;
  if (xid == 0) return extents;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, xid, AtomOf(display, "_NET_FRAME_EXTENTS"), 0, 4,
                                        False, XA_CARDINAL, &type, &format, &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status == Success && data != nullptr && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    extents = {static_cast<int>(values[0]), static_cast<int>(values[1]),
               static_cast<int>(values[2]), static_cast<int>(values[3])};
  }
  return extents;
}

void ClientOrigin(Display* display, WindowId xid, int& x, int& y) {
  Window child = 0;
  x = y = 0;
  if (xid == 0) return;
  (void)XTranslateCoordinates(display, xid, RootOf(display), 0, 0, &x, &y, &child);
}

FrameGeometry ReadFrameGeometry(Display* display, WindowId xid) {
  FrameGeometry geometry;
  if (xid == 0) return geometry;
  ClientOrigin(display, xid, geometry.x, geometry.y);
  const FrameExtents frame = ReadFrameExtents(display, xid);
  geometry.x -= frame.left;
  geometry.y -= frame.top;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xid, &attributes) != 0) {
    geometry.clientWidth = attributes.width;
    geometry.clientHeight = attributes.height;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, xid, &root, &parent, &children, &count) != 0) {
    const XMemory<Window> owned(children);
    geometry.framed = parent != root;
  }
  return geometry;
}

void MoveFrameTo(Display* display, WindowId xid, int x, int y, int width, int height) {
  if (xid == 0) return;
  WriteSizeHints(display, xid, width, height, true, x, y);
  XMoveResizeWindow(display, xid, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XFlush(display);
}

void RestoreFrameTo(Display* display, WindowId xid, int x, int y, int width, int height) {
  if (xid == 0) return;
  const Atom moveResize = AtomOf(display, "_NET_MOVERESIZE_WINDOW");
  if (!Supported(display, moveResize)) {
    MoveFrameTo(display, xid, x, y, width, height);
    return;
  }
  WriteSizeHints(display, xid, width, height, true, x, y);
  // Static gravity, which places the client window itself: fluxbox reads the position of this
  // message as the client's whatever the gravity, and the others as the frame's for north-west
  // gravity only. x, y, width and height given; from a pager.
  const FrameExtents frame = ReadFrameExtents(display, xid);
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
  (void)XSendEvent(display, RootOf(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

WmStates ReadWmStates(Display* display, WindowId xid) {
  WmStates states;
  if (xid == 0) return states;
  const Atom vertical = AtomOf(display, "_NET_WM_STATE_MAXIMIZED_VERT");
  const Atom horizontal = AtomOf(display, "_NET_WM_STATE_MAXIMIZED_HORZ");
  const Atom fullscreen = AtomOf(display, "_NET_WM_STATE_FULLSCREEN");
  const Atom attention = AtomOf(display, "_NET_WM_STATE_DEMANDS_ATTENTION");
  for (Atom a : ReadStates(display, xid)) {
    if (a == attention) states.demandsAttention = true;
    if (a == vertical || a == horizontal) states.maximised = true;
    if (a == fullscreen) states.fullscreen = true;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom wmState = AtomOf(display, "WM_STATE");
  const int status = XGetWindowProperty(display, xid, wmState, 0, 2, False, wmState, &type, &format,
                                        &count, &after, &data);
  const XMemory<unsigned char> property(data);
  if (status == Success && data != nullptr && format == 32 && count >= 1) {
    const long state = reinterpret_cast<const long*>(data)[0];
    states.iconic = state == IconicState;
    states.managed = state == IconicState || state == NormalState;
  }
  return states;
}

void RemoveSizeStates(Display* display, WindowId xid) {
  if (xid == 0) return;
  SendState(display, xid, kStateRemove, AtomOf(display, "_NET_WM_STATE_MAXIMIZED_VERT"),
            AtomOf(display, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  SendState(display, xid, kStateRemove, AtomOf(display, "_NET_WM_STATE_FULLSCREEN"), 0);
  XFlush(display);
}

void RemoveAttention(Display* display, WindowId xid) {
  if (xid == 0) return;
  SendState(display, xid, kStateRemove, AtomOf(display, "_NET_WM_STATE_DEMANDS_ATTENTION"), 0);
  XFlush(display);
}

void MapAgain(Display* display, WindowId xid) {
  if (xid == 0) return;
  XMapWindow(display, xid);
  XFlush(display);
}

void SetAbove(Display* display, WindowId xid, bool mapped, bool on) {
  if (xid == 0) return;
  const Atom state = AtomOf(display, "_NET_WM_STATE");
  const Atom above = AtomOf(display, "_NET_WM_STATE_ABOVE");
  if (mapped) {
    SendState(display, xid, on ? kStateAdd : kStateRemove, above, 0);
  } else {
    std::vector<Atom> states = ReadStates(display, xid);
    std::vector<Atom> kept;
    for (Atom a : states)
      if (a != above) kept.push_back(a);
    if (on) kept.push_back(above);
    XChangeProperty(display, xid, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kept.data()),
                    static_cast<int>(kept.size()));
  }
  XFlush(display);
}

void MapWithoutFocus(Display* display, WindowId xid) {
  if (xid == 0) return;
  const long zero = 0;
  XChangeProperty(display, xid, AtomOf(display, "_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&zero), 1);
}

WindowEvent EventOf(Display* display, const void* event, WindowId xid) {
  const auto* xevent = static_cast<const XEvent*>(event);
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
      if (changed == AtomOf(display, "_NET_FRAME_EXTENTS")) return WindowEvent::Configured;
      if (changed == AtomOf(display, "_NET_WM_STATE") || changed == AtomOf(display, "WM_STATE"))
        return WindowEvent::StatesChanged;
      return WindowEvent::Other;
    }
    default:
      return WindowEvent::Other;
  }
}

}  // namespace sorvane::x11
