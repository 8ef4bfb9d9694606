// What the window manager is told about the timer window, and what it tells back: the X
// window made before the window is shown, its frame, its size hints and its _NET_WM_STATE.
//
// Only XWindow_fltk.cpp sees Xlib: <FL/x.H> brings Xlib's macros (None, Status, ...), which
// clash with the core's names.
#pragma once

class Fl_Window;

namespace sorvane::fltk {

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

// What an event from Fl::add_system_handler tells about this window.
enum class WindowEvent { Other, Mapped, Unmapped, Configured, StatesChanged };

// The display's DPI for the whole run: Xft.dpi of the X resources the server holds (the
// RESOURCE_MANAGER property, as xrdb loads it), usable; 96 when it is not set. Opens the display.
int ReadDisplayDpi();

// Creates the X window of `window` unmapped and hands it to FLTK, which then treats the window
// as created but hidden; Fl_Window::show() maps it.
void CreateUnmappedXWindow(Fl_Window& window);

// The X window id; 0 before CreateUnmappedXWindow.
unsigned long WindowId(const Fl_Window& window);

// The size of the frame the window manager put around the window; none without one.
FrameExtents ReadFrameExtents(const Fl_Window& window);

// The client window's top left corner on the screen.
void ClientOrigin(const Fl_Window& window, int& x, int& y);

// The frame's position and the client's size as the server has them now.
FrameGeometry ReadFrameGeometry(const Fl_Window& window);

// Places the window at its own client size with its frame's top left corner at (x, y): the
// size hints carry north-west gravity, under which the window manager reads every position
// given as that of the frame.
void MoveFrameTo(Fl_Window& window, int x, int y, int width, int height);

// Asks the window manager, once the window is mapped, to put the frame's top left corner at (x, y)
// with the window at its own client size, as a pager would: the position is one the user gave
// (the settings file's, or the last move), and kwin keeps a move that an application asks for on
// the screen. Without _NET_MOVERESIZE_WINDOW, as MoveFrameTo does.
void RestoreFrameTo(Fl_Window& window, int x, int y, int width, int height);

// The maximised, fullscreen, iconic and attention states the window is in now.
WmStates ReadWmStates(const Fl_Window& window);

// Asks the window manager to take back the maximised and fullscreen states.
void RemoveSizeStates(Fl_Window& window);

// Asks the window manager to take back _NET_WM_STATE_DEMANDS_ATTENTION.
void RemoveAttention(Fl_Window& window);

// Maps the window again: an iconified window comes back.
void MapAgain(Fl_Window& window);

// From here on, when the connection to the X server breaks, `lost` runs and the program ends
// with the status it gives back, without another word to the server. (Xlib's own handler would
// end the program at once with status 1.)
void OnConnectionLost(int (*lost)(void* data), void* data);

// _NET_WM_STATE_ABOVE on or off: a request to the window manager once mapped, the window's
// own property before that.
void SetAbove(Fl_Window& window, bool mapped, bool on);

// Asks the window manager not to give the window the focus when it is mapped.
void MapWithoutFocus(Fl_Window& window);

WindowEvent EventOf(const void* event, const Fl_Window& window);

// Which of F1..F12 (0..11) the key of the key press FLTK is handling is, by its key code: the
// key whose unshifted symbol is that function key, whatever modifiers turned it into (Ctrl+Alt
// makes F1 the switch to the first console). -1 for any other key or event.
int FunctionKeyPressed();

// Copies between the back buffer, the background image and the window raise no NoExpose
// events: otherwise every repaint wakes the program a second time. Call while drawing.
void QuietCopies();

// Sends what is queued to the X server.
void FlushDisplay();

}  // namespace sorvane::fltk
