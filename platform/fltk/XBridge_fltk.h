// The timer window's X window as FLTK holds it: made before the window is shown and handed to
// FLTK, and the x11 calls (platform/x11) made on it through FLTK's display and window id.
//
// Only XBridge_fltk.cpp sees Xlib: <FL/x.H> brings Xlib's macros (None, Status, ...), which
// clash with the core's names.
#pragma once

#include "platform/x11/XWindow_x11.h"

class Fl_Window;

namespace sorvane::fltk {

using x11::FrameExtents;
using x11::FrameGeometry;
using x11::WindowEvent;
using x11::WmStates;

// The display's DPI for the whole run, as x11::ReadDisplayDpi reads it. Opens the display.
int ReadDisplayDpi();

// Creates the X window of `window` unmapped and hands it to FLTK, which then treats the window
// as created but hidden; Fl_Window::show() maps it.
void CreateUnmappedXWindow(Fl_Window& window);

// The X window id; 0 before CreateUnmappedXWindow.
unsigned long WindowId(const Fl_Window& window);

// The calls of platform/x11/XWindow_x11.h on the window's X window.
FrameExtents ReadFrameExtents(const Fl_Window& window);
void ClientOrigin(const Fl_Window& window, int& x, int& y);
FrameGeometry ReadFrameGeometry(const Fl_Window& window);
void MoveFrameTo(Fl_Window& window, int x, int y, int width, int height);
void RestoreFrameTo(Fl_Window& window, int x, int y, int width, int height);
WmStates ReadWmStates(const Fl_Window& window);
void RemoveSizeStates(Fl_Window& window);
void RemoveAttention(Fl_Window& window);
void MapAgain(Fl_Window& window);
void SetAbove(Fl_Window& window, bool mapped, bool on);
void MapWithoutFocus(Fl_Window& window);

// What an event from Fl::add_system_handler tells about this window.
WindowEvent EventOf(const void* event, const Fl_Window& window);

// From here on, when FLTK's connection to the X server breaks, `lost` runs and the program ends
// with the status it gives back (x11::OnConnectionLost).
void OnConnectionLost(int (*lost)(void* data), void* data);

// Which of F1..F12 (0..11) the key of the key press FLTK is handling is (x11::FunctionKeyOf);
// -1 for any other key or event. FLTK hands on a key the server repeats as a key-down whose X
// event is the release that came with the repeated press, so either kind names the key.
int FunctionKeyPressed();

// Copies between the back buffer, the background image and the window raise no NoExpose
// events: otherwise every repaint wakes the program a second time. Call while drawing.
void QuietCopies();

// Sends what is queued to the X server.
void FlushDisplay();

}  // namespace sorvane::fltk
