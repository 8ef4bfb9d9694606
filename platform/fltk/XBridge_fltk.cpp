// What FLTK alone knows of the timer window's X window: its display, its id, its visual, the
// event it is handling, its drawing GC.
#include "platform/fltk/XBridge_fltk.h"

// Fl_X, through which a program hands FLTK an X window it made itself, is declared only for
// FLTK's internals.
#define FL_INTERNALS 1
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/fltk/Icon_fltk.h"
#include "platform/x11/XDisplay_x11.h"

namespace sorvane::fltk {
namespace {

// The events FLTK selects on its own top-level windows.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                            KeymapStateMask | FocusChangeMask | ButtonPressMask |
                            ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                            PropertyChangeMask | PointerMotionMask;

Window XidOf(const Fl_Window& window) { return fl_xid(&window); }

}  // namespace

int ReadDisplayDpi() {
  fl_open_display();
  return x11::ReadDisplayDpi(fl_display);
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
  x11::SetWindowProperties(fl_display, xid, NetWmIcon(), window.w(), window.h());
  // With the X window in place these reach it: the caption and the icons.
  window.label(window.label());
  created->set_icons();
}

unsigned long WindowId(const Fl_Window& window) { return XidOf(window); }

FrameExtents ReadFrameExtents(const Fl_Window& window) {
  return x11::ReadFrameExtents(fl_display, XidOf(window));
}

void ClientOrigin(const Fl_Window& window, int& x, int& y) {
  x11::ClientOrigin(fl_display, XidOf(window), x, y);
}

FrameGeometry ReadFrameGeometry(const Fl_Window& window) {
  return x11::ReadFrameGeometry(fl_display, XidOf(window));
}

void MoveFrameTo(Fl_Window& window, int x, int y, int width, int height) {
  x11::MoveFrameTo(fl_display, XidOf(window), x, y, width, height);
}

void RestoreFrameTo(Fl_Window& window, int x, int y, int width, int height) {
  x11::RestoreFrameTo(fl_display, XidOf(window), x, y, width, height);
}

WmStates ReadWmStates(const Fl_Window& window) {
  return x11::ReadWmStates(fl_display, XidOf(window));
}

void RemoveSizeStates(Fl_Window& window) { x11::RemoveSizeStates(fl_display, XidOf(window)); }

void RemoveAttention(Fl_Window& window) { x11::RemoveAttention(fl_display, XidOf(window)); }

void MapAgain(Fl_Window& window) { x11::MapAgain(fl_display, XidOf(window)); }

void SetAbove(Fl_Window& window, bool mapped, bool on) {
  x11::SetAbove(fl_display, XidOf(window), mapped, on);
}

void MapWithoutFocus(Fl_Window& window) { x11::MapWithoutFocus(fl_display, XidOf(window)); }

WindowEvent EventOf(const void* event, const Fl_Window& window) {
  return x11::EventOf(fl_display, event, XidOf(window));
}

void OnConnectionLost(int (*lost)(void* data), void* data) {
  x11::OnConnectionLost(fl_display, lost, data);
}

int FunctionKeyPressed() { return x11::FunctionKeyOf(fl_display, fl_xevent); }

void QuietCopies() {
  // FLTK draws with one GC for all windows; it is made at the first drawing.
  static GC quieted = nullptr;
  if (fl_gc == nullptr || fl_gc == quieted) return;
  x11::QuietCopies(fl_display, fl_gc);
  quieted = fl_gc;
}

void FlushDisplay() { x11::Flush(fl_display); }

}  // namespace sorvane::fltk
