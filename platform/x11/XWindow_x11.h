// What the window manager is told about one X window, and what it tells back: the window's
// properties, its frame, its size hints and its _NET_WM_STATE. No toolkit is seen here: the
// window is named by its display and its id.
//
// Only the x11 .cpp files see Xlib: <X11/Xlib.h> brings macros (None, Status, ...), which clash
// with the core's names.
#pragma once

#include <vector>

struct _XDisplay;

namespace sorvane::x11 {

// Xlib's Display and Window, without Xlib's header.
using XDisplay = ::_XDisplay;
using WindowId = unsigned long;

struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// Where the frame's top left corner lies, and the client window's size.
struct FrameGeometry {
  int x = 0, y = 0, clientWidth = 0, clientHeight = 0;
  bool framed = false;  // the window manager has put the window in a frame of its own
};

// The states a window manager may put the window in that a fixed window does not take.
struct WmStates {
  bool maximised = false, fullscreen = false, iconic = false, demandsAttention = false;
  bool managed = false;  // the window manager has taken the window on (WM_STATE is set)
};

// What an X event tells about the window.
enum class WindowEvent { Other, Mapped, Unmapped, Configured, StatesChanged };

// Everything a window of a fixed size tells the window manager before it is first mapped: the
// close protocol, its class, input and Motif hints, its process, its icon (in _NET_WM_ICON's
// form) and size hints that hold it at width x height.
void SetWindowProperties(XDisplay* display, WindowId window, const std::vector<unsigned long>& icon,
                         int width, int height);

// The size of the frame the window manager put around the window; none without one.
FrameExtents ReadFrameExtents(XDisplay* display, WindowId window);

// The client window's top left corner on the screen.
void ClientOrigin(XDisplay* display, WindowId window, int& x, int& y);

// The frame's position and the client's size as the server has them now.
FrameGeometry ReadFrameGeometry(XDisplay* display, WindowId window);

// Places the window at its own client size with its frame's top left corner at (x, y): the
// size hints carry north-west gravity, under which the window manager reads every position
// given as that of the frame.
void MoveFrameTo(XDisplay* display, WindowId window, int x, int y, int width, int height);

// Asks the window manager, once the window is mapped, to put the frame's top left corner at (x, y)
// with the window at its own client size, as a pager would: the position is one the user gave
// (the settings file's, or the last move), and kwin keeps a move that an application asks for on
// the screen. Without _NET_MOVERESIZE_WINDOW, as MoveFrameTo does.
void RestoreFrameTo(XDisplay* display, WindowId window, int x, int y, int width, int height);

// The maximised, fullscreen, iconic and attention states the window is in now.
WmStates ReadWmStates(XDisplay* display, WindowId window);

// Asks the window manager to take back the maximised and fullscreen states.
void RemoveSizeStates(XDisplay* display, WindowId window);

// Asks the window manager to take back _NET_WM_STATE_DEMANDS_ATTENTION.
void RemoveAttention(XDisplay* display, WindowId window);

// Maps the window again: an iconified window comes back.
void MapAgain(XDisplay* display, WindowId window);

// _NET_WM_STATE_ABOVE on or off: a request to the window manager once mapped, the window's
// own property before that.
void SetAbove(XDisplay* display, WindowId window, bool mapped, bool on);

// Asks the window manager not to give the window the focus when it is mapped.
void MapWithoutFocus(XDisplay* display, WindowId window);

// What `event` (an XEvent) tells about `window`.
WindowEvent EventOf(XDisplay* display, const void* event, WindowId window);

}  // namespace sorvane::x11
