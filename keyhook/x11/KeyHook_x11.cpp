// libKeyHook.so: F1..F12 pressed anywhere on the X display reach the Sorvane window.
//
// A background thread on a connection of its own listens for XInput2 raw key presses and
// releases on the root window, and follows the keyboard's modifier state. A function key
// pressed while the Sorvane window does not have the focus is sent to that window as a
// KeyPress; with the focus there, the window gets the key itself, so each press restarts its row
// once, except a press the server keeps for an action of its own (Ctrl+Alt+F1 switches to the
// first console), which is sent too. A function key held down is sent again at each repeat the
// server makes of it, as the focused window gets it. Nothing else is looked at or kept.
#include "keyhook/x11/KeyHook_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/posix/UniqueHandle_posix.h"
#include "platform/x11/UniqueHandle_x11.h"

namespace {

using sorvane::posix::PipeEnds;
using sorvane::x11::UniqueDisplay;
using sorvane::x11::XMemory;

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

using Clock = std::chrono::steady_clock;

// The function key being held, repeated as the server repeats it: the server makes no raw
// event of a repeat, so the hook keeps its delay and interval itself.
struct Repeat {
  unsigned keycode = 0;  // 0: none
  bool kept = false;     // the server keeps its presses: sent whatever has the focus
  Clock::time_point next{};
  Clock::duration interval{};
};

struct Hook {
  UniqueDisplay display;
  Window target = 0;
  int xiOpcode = 0;
  PipeEnds wake;  // a byte written here ends the listener
  std::thread listener;
  std::atomic<bool> lost{false};  // the X server has gone
  // The listener's own: the held key, and the keyboard's state as its events tell it.
  Repeat repeat;
  int xkbEvent = 0;
  unsigned mods = 0;
  int group = 0;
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

// Whether the server repeats the key while it is held, and how: first after `delay`, then every
// `interval`. Read at each press, so a rate changed meanwhile (xset r rate) counts.
bool Repeats(Display* display, unsigned keycode, Clock::duration& delay,
             Clock::duration& interval) {
  XKeyboardState state{};
  XGetKeyboardControl(display, &state);
  const auto bit = static_cast<unsigned>(state.auto_repeats[keycode / 8]) >> (keycode % 8);
  if (state.global_auto_repeat != AutoRepeatModeOn || (bit & 1) == 0) return false;
  unsigned delayMs = 0, intervalMs = 0;
  if (!XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delayMs, &intervalMs) || intervalMs == 0)
    return false;
  delay = std::chrono::milliseconds(delayMs);
  interval = std::chrono::milliseconds(intervalMs);
  return true;
}

void FreeKeyboard(XkbDescPtr keyboard) { XkbFreeKeyboard(keyboard, 0, True); }
using KeyboardMap = sorvane::UniqueHandle<XkbDescPtr, &FreeKeyboard>;

// Whether the server keeps the press of `keycode` in the keyboard state `mods` and `group` for an
// action of its own (a switch of console, the end of the server, a grab broken), rather than
// handing it to the focused window. Only the release then reaches the window.
bool ServerKeepsPress(Display* display, unsigned keycode, unsigned mods, int group) {
  const KeyboardMap owned(
      XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd));
  const XkbDescPtr keyboard = owned.Get();
  if (!keyboard || keycode < keyboard->min_key_code || keycode > keyboard->max_key_code)
    return false;
  const auto key = static_cast<KeyCode>(keycode);
  const int groups = XkbKeyNumGroups(keyboard, key);
  if (!XkbKeyHasActions(keyboard, key) || groups == 0) return false;
  const int keyGroup = group >= 0 && group < groups ? group : 0;
  const XkbKeyTypePtr type = XkbKeyKeyType(keyboard, key, keyGroup);
  int level = 0;
  for (int i = 0; i < type->map_count; ++i) {
    const XkbKTMapEntryRec& entry = type->map[i];
    if (entry.active && (mods & type->mods.mask) == entry.mods.mask) {
      level = entry.level;
      break;
    }
  }
  if (level >= type->num_levels) return false;
  const XkbAction* action = XkbKeyActionEntry(keyboard, key, level, keyGroup);
  return action != nullptr &&
         (action->type == XkbSA_SwitchScreen || action->type == XkbSA_Terminate ||
          action->type == XkbSA_XFree86Private);
}

void KeyPressed(Hook& h, unsigned keycode) {
  Display* display = h.display.Get();
  const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
  if (!IsFunctionKey(sym)) {
    // The server repeats the last key pressed that repeats at all, so a letter pressed while
    // F1 is held ends F1's repeats; a modifier does not.
    Clock::duration delay{}, interval{};
    if (h.repeat.keycode != 0 && Repeats(display, keycode, delay, interval)) h.repeat.keycode = 0;
    return;
  }
  const bool kept = ServerKeepsPress(display, keycode, h.mods, h.group);
  if (kept || !FocusInside(display, h.target)) SendKey(display, h.target, keycode);
  Clock::duration delay{}, interval{};
  if (Repeats(display, keycode, delay, interval)) {
    h.repeat = {keycode, kept, Clock::now() + delay, interval};
  } else if (h.repeat.keycode == keycode) {
    h.repeat.keycode = 0;
  }
}

void HandleEvent(Hook& h, XEvent& event) {
  if (event.type == h.xkbEvent) {
    // Sent before the raw event of any key pressed after the change, so a press is judged in
    // the state it was made in.
    const auto& notify = reinterpret_cast<const XkbEvent&>(event);
    if (notify.any.xkb_type == XkbStateNotify) {
      h.mods = notify.state.mods;
      h.group = notify.state.group;
    }
    return;
  }
  XGenericEventCookie& cookie = event.xcookie;
  if (cookie.type != GenericEvent || cookie.extension != h.xiOpcode) return;
  const EventData data(h.display.Get(), cookie);
  if (!data) return;
  const auto keycode = static_cast<unsigned>(static_cast<const XIRawEvent*>(cookie.data)->detail);
  if (cookie.evtype == XI_RawKeyPress) KeyPressed(h, keycode);
  if (cookie.evtype == XI_RawKeyRelease && keycode == h.repeat.keycode) h.repeat.keycode = 0;
}

// Sends the held key's repeat when it is due; gives the milliseconds until the next one, or -1
// when no key is held.
int RepeatHeldKey(Hook& h) {
  if (h.repeat.keycode == 0) return -1;
  const Clock::time_point now = Clock::now();
  if (now >= h.repeat.next) {
    if (h.repeat.kept || !FocusInside(h.display.Get(), h.target))
      SendKey(h.display.Get(), h.target, h.repeat.keycode);
    h.repeat.next += h.repeat.interval;
    // Late by more than an interval (a busy machine): one repeat now, never a burst.
    if (h.repeat.next <= now) h.repeat.next = now + h.repeat.interval;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(h.repeat.next - now);
  return static_cast<int>(wait.count());
}

// Sleeps in poll until the X connection or the wake-up pipe has something, or a held key's
// next repeat is due.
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
    const int wait = RepeatHeldKey(*h);
    if (h->lost) return;
    // The repeat's round trips may have queued events that poll would not see.
    if (XQLength(display) > 0) continue;
    if (poll(fds, 2, wait) < 0) continue;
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
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  if (XISelectEvents(display, DefaultRootWindow(display), &mask, 1) != Success) return false;
  XFlush(display);
  return true;
}

// The keyboard's modifiers and group now, and from here on each change of them.
bool FollowKeyboardState(Hook& h) {
  Display* display = h.display.Get();
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &h.xkbEvent, &error, &major, &minor)) return false;
  constexpr unsigned long kDetails = XkbModifierStateMask | XkbGroupStateMask;
  if (!XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, kDetails, kDetails))
    return false;
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
  h.mods = state.mods;
  h.group = state.group;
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
    if (!SelectRawKeys(*h) || !FollowKeyboardState(*h)) return;
    h->wake = sorvane::posix::OpenPipe(O_CLOEXEC);
    if (!h->wake.read) return;
    h->listener = std::thread(Listen, h.get());
    hook = std::move(h);
  } catch (...) {
    // Without the hook the keys still work while the window has the focus.
  }
}

extern "C" void FreeHook(void) { hook.reset(); }
