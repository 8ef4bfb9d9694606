// Xlib calls on the program's connection to the X server as a whole.
#include "platform/x11/XDisplay_x11.h"
// clang-format off: before the X headers, whose None macro would replace Border::None.
#include "core/DisplayScale.h"
// clang-format on

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/UniqueHandle.h"
#include "platform/x11/UniqueHandle_x11.h"

namespace sorvane::x11 {

int ReadDisplayDpi(Display* display) {
  // Only the server's resources count, as for every other client on the desktop; XGetDefault
  // would read ~/.Xdefaults too when the server holds none.
  const char* resources = XResourceManagerString(display);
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

namespace {

Display* watched = nullptr;
int (*lostHandler)(void*) = nullptr;
void* lostData = nullptr;

int ConnectionBroken(Display* display) {
  // The hook library's own connection breaks with the same server; that one is the library's.
  if (display != watched || lostHandler == nullptr) return 0;
  // Anything that reached the server from here would come back here.
  static bool running = false;
  if (running) _exit(1);
  running = true;
  _exit(lostHandler(lostData));
}

}  // namespace

void OnConnectionLost(Display* display, int (*lost)(void* data), void* data) {
  watched = display;
  lostHandler = lost;
  lostData = data;
  (void)XSetIOErrorHandler(&ConnectionBroken);
  // Xlib writes to its socket without MSG_NOSIGNAL: a drawing sent just after the server went
  // would end the program by SIGPIPE before the broken connection is noticed.
  (void)std::signal(SIGPIPE, SIG_IGN);
}

void Flush(Display* display) {
  if (display != nullptr) XFlush(display);
}

int FunctionKeyOf(Display* display, const void* event) {
  const auto* xevent = static_cast<const XEvent*>(event);
  if (xevent == nullptr || (xevent->type != KeyPress && xevent->type != KeyRelease)) return -1;
  const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(xevent->xkey.keycode), 0, 0);
  if (sym < XK_F1 || sym > XK_F12) return -1;
  return static_cast<int>(sym - XK_F1);
}

std::string RootText(Display* display, const char* name, std::size_t limit) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, static_cast<long>(limit / 4),
                         False, AnyPropertyType, &type, &format, &items, &after, &data);
  const XMemory<unsigned char> property(data);
  std::string text;
  if (status == Success && data != nullptr && format == 8)
    text.assign(static_cast<const char*>(static_cast<void*>(data)), items);
  return text;
}

std::optional<KeyFacts> TypedKeyOf(Display* display, const void* event) {
  const auto* xevent = static_cast<const XEvent*>(event);
  if (xevent == nullptr || (xevent->type != KeyPress && xevent->type != KeyRelease) ||
      xevent->xkey.send_event)
    return std::nullopt;
  XKeyEvent key = xevent->xkey;
  key.display = display;
  KeyFacts facts;
  facts.press = xevent->type == KeyPress;
  char typed[32];
  KeySym symbol = NoSymbol;
  const int length = XLookupString(&key, typed, sizeof typed, &symbol, nullptr);
  facts.symbol = symbol;
  facts.state = key.state;
  facts.keycode = key.keycode;
  // XLookupString gives Latin-1; a control character types nothing a reader would echo.
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(typed[i]);
    if (c < 0x20 || c == 0x7f) continue;
    if (c < 0x80) {
      facts.text += static_cast<char>(c);
    } else {
      facts.text += static_cast<char>(0xc0 | (c >> 6));
      facts.text += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  facts.time = key.time;
  facts.window = key.window;
  return facts;
}

int FocusChangeOf(const void* event, WindowId window) {
  const auto* xevent = static_cast<const XEvent*>(event);
  if (xevent == nullptr || (xevent->type != FocusIn && xevent->type != FocusOut)) return -1;
  const XFocusChangeEvent& focus = xevent->xfocus;
  if (focus.window != window || focus.detail == NotifyPointer || focus.detail == NotifyInferior)
    return -1;
  // The grabs of a drop-down's own loop move no focus between windows.
  if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return -1;
  return xevent->type == FocusIn ? 1 : 0;
}

void WatchRootProperties(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, root, &attributes) == 0) return;
  XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
}

bool RootPropertyChanged(Display* display, const void* event, const char* name) {
  const auto* xevent = static_cast<const XEvent*>(event);
  if (xevent == nullptr || xevent->type != PropertyNotify ||
      xevent->xproperty.window != DefaultRootWindow(display))
    return false;
  const Atom atom = XInternAtom(display, name, True);
  return atom != None && xevent->xproperty.atom == atom;
}

WindowId FocusedWindow(Display* display) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // PointerRoot (1) is no window of ours either.
  return focus == PointerRoot ? 0 : focus;
}

void QuietCopies(Display* display, GC gc) { XSetGraphicsExposures(display, gc, False); }

}  // namespace sorvane::x11
