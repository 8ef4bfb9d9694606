// What the program asks of its connection to the X server as a whole: the desktop's DPI, what
// happens when the connection breaks, the queue sent on, the function key of a key event, the
// root window's text properties, the focus.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/x11/XWindow_x11.h"

struct _XGC;

namespace sorvane::x11 {

// The display's DPI for the whole run: Xft.dpi of the X resources the server holds (the
// RESOURCE_MANAGER property, as xrdb loads it), usable; 96 when it is not set.
int ReadDisplayDpi(XDisplay* display);

// From here on, when the connection `display` to the X server breaks, `lost` runs and the
// program ends with the status it gives back, without another word to the server. (Xlib's own
// handler would end the program at once with status 1.) Other connections of the process (the
// hook library's) are left to Xlib.
void OnConnectionLost(XDisplay* display, int (*lost)(void* data), void* data);

// Sends what is queued to the X server; nothing without a connection.
void Flush(XDisplay* display);

// Which of F1..F12 (0..11) the key of `event` (an XEvent, or null) is, by its key code: the
// key whose unshifted symbol is that function key, whatever modifiers turned it into (Ctrl+Alt
// makes F1 the switch to the first console). -1 for any other key or event.
int FunctionKeyOf(XDisplay* display, const void* event);

// The text of the root window's 8-bit property `name`, at most `limit` bytes; empty when the
// property is not there (an atom of that name was never made) or holds no text.
std::string RootText(XDisplay* display, const char* name, std::size_t limit);

// A key event as a screen reader is told of it: pressed or released, its symbol as the
// modifiers make it, the modifier state, the key code, the text it types (UTF-8 of the
// symbol's character; empty for none), the server's time in milliseconds, and the window it
// came to.
struct KeyFacts {
  bool press = false;
  unsigned long symbol = 0;
  unsigned state = 0;
  unsigned keycode = 0;
  std::string text;
  unsigned long time = 0;
  WindowId window = 0;
};
// The key event `event` (an XEvent) is, when it is one the keyboard typed: not one another
// client sent (XSendEvent, as the hook library does for a key typed elsewhere).
std::optional<KeyFacts> TypedKeyOf(XDisplay* display, const void* event);

// Whether `event` (an XEvent) tells that `window` took the keyboard focus (1) or lost it (0),
// leaving aside what only the pointer's moves or the window's own children do; -1 for any
// other event.
int FocusChangeOf(const void* event, WindowId window);

// From here on the connection hears of every change of the root window's properties
// (PropertyNotify), beside what it heard of the root window before.
void WatchRootProperties(XDisplay* display);
// Whether `event` (an XEvent) tells that the root window's property `name` changed, came or went.
bool RootPropertyChanged(XDisplay* display, const void* event, const char* name);

// The window that has the keyboard focus; 0 for none.
WindowId FocusedWindow(XDisplay* display);

// Copies through `gc` raise no NoExpose events.
void QuietCopies(XDisplay* display, _XGC* gc);

}  // namespace sorvane::x11
