// libKeyHook.so: F1..F12 pressed anywhere on the X display reach the Sorvane window.
//
// A background thread on a connection of its own listens for XInput2 raw key presses on the
// root window. A function key pressed while the Sorvane window does not have the focus is sent
// to that window as a KeyPress; with the focus there, the window gets the key itself, so each
// press restarts its row once. Nothing else is looked at or kept.
#include "keyhook/x11/KeyHook_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/fltk/UniqueHandle_fltk.h"
#include "platform/posix/UniqueHandle_posix.h"

namespace {

using sorvane::fltk::UniqueDisplay;
using sorvane::fltk::XMemory;
using sorvane::posix::PipeEnds;

// XGetEventData and XFreeEventData: keeps the connection and the cookie the release needs.
class EventData {
 public:
  EventData(Display* display, XGenericEventCookie& cookie)
      : display_(display), cookie_(cookie), got_(XGetEventData(display, &cookie) != 0) {}
  EventData(const EventData&) = delete;
  EventData& operator=(const EventData&) = delete;
  ~EventData() {
    if (got_) XFreeEventData(display_, &cookie_);
  }
  explicit operator bool() const { return got_; }

 private:
  Display* display_;
  XGenericEventCookie& cookie_;
  bool got_;
};

struct Hook {
  UniqueDisplay display;
  Window target = 0;
  int xiOpcode = 0;
  PipeEnds wake;  // a byte written here ends the listener
  std::thread listener;
  std::atomic<bool> lost{false};  // the X server has gone
};

// The connection broke (the server ended with the session). Xlib's own exit handler would end
// the whole program here; the listener ends instead, and the program closes the usual way.
void ConnectionLost(Display*, void* data) { static_cast<Hook*>(data)->lost = true; }

// Whether the server has closed the connection; nothing is read from it.
bool HungUp(Display* display) {
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR)) != 0;
}

// Wakes the listener and waits for it to end; then the connection and the pipe close with
// the hook.
struct StopHook {
  void operator()(Hook* h) const noexcept {
    if (h->listener.joinable()) {
      const char stop = 1;
      (void)!write(h->wake.write.Get(), &stop, 1);
      try {
        h->listener.join();
      } catch (...) {
        return;  // still running inside the hook: it stays as it is
      }
    }
    // Closing a connection talks to the server: one that has gone would never answer.
    if (h->display && (h->lost || HungUp(h->display.Get()))) (void)h->display.Release();
    delete h;
  }
};

using HookPointer = std::unique_ptr<Hook, StopHook>;

// The hook between SetHook and FreeHook.
HookPointer hook;

bool IsFunctionKey(KeySym sym) { return sym >= XK_F1 && sym <= XK_F12; }

// The focus is "ours" when it is the target window or lies inside it.
bool FocusInside(Display* display, Window target) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  const Window rootWindow = DefaultRootWindow(display);
  while (focus != None && focus != PointerRoot && focus != rootWindow) {
    if (focus == target) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    const Status queried = XQueryTree(display, focus, &root, &parent, &children, &count);
    const XMemory<Window> owned(children);
    if (queried == 0) return false;
    focus = parent;
  }
  return false;
}

void SendKey(Display* display, Window target, unsigned keycode) {
  XEvent event{};
  XKeyEvent& key = event.xkey;
  key.type = KeyPress;
  key.display = display;
  key.window = target;
  key.root = DefaultRootWindow(display);
  key.subwindow = None;
  key.time = CurrentTime;
  key.same_screen = True;
  key.keycode = keycode;
  (void)XSendEvent(display, target, False, KeyPressMask, &event);
  XFlush(display);
}

void HandleEvent(Hook& h, XEvent& event) {
  XGenericEventCookie& cookie = event.xcookie;
  if (cookie.type != GenericEvent || cookie.extension != h.xiOpcode) return;
  Display* display = h.display.Get();
  const EventData data(display, cookie);
  if (!data || cookie.evtype != XI_RawKeyPress) return;
  const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
  const auto keycode = static_cast<unsigned>(raw->detail);
  const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
  if (IsFunctionKey(sym) && !FocusInside(display, h.target)) SendKey(display, h.target, keycode);
}

// Sleeps in poll until the X connection or the wake-up pipe has something; no timeout.
void Listen(Hook* h) {
  Display* display = h->display.Get();
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {h->wake.read.Get(), POLLIN, 0}};
  for (;;) {
    while (!h->lost && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      HandleEvent(*h, event);
    }
    if (h->lost) return;
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    if (fds[0].revents & (POLLERR | POLLHUP)) return;
  }
}

bool SelectRawKeys(Hook& h) {
  Display* display = h.display.Get();
  int event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", &h.xiOpcode, &event, &error)) return false;
  int major = 2, minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success || major < 2) return false;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  if (XISelectEvents(display, DefaultRootWindow(display), &mask, 1) != Success) return false;
  XFlush(display);
  return true;
}

}  // namespace

extern "C" void SetHook(unsigned long window) {
  try {
    if (hook) return;
    HookPointer h(new Hook);
    h->target = static_cast<Window>(window);
    h->display.Reset(XOpenDisplay(nullptr));
    if (!h->display) return;
    XSetIOErrorExitHandler(h->display.Get(), &ConnectionLost, h.get());
    if (!SelectRawKeys(*h)) return;
    h->wake = sorvane::posix::OpenPipe(O_CLOEXEC);
    if (!h->wake.read) return;
    h->listener = std::thread(Listen, h.get());
    hook = std::move(h);
  } catch (...) {
    // Without the hook the keys still work while the window has the focus.
  }
}

extern "C" void FreeHook(void) { hook.reset(); }
