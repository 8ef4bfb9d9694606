// libSorvaneAtk.so: the window's accessible objects on the accessibility bus through ATK's
// bridge, the bridge's GLib main context run from the program's event loop, and the two
// moments told as the events a screen reader speaks.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib.h>
#include <sys/socket.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/atk/AccessiblePorts_atk.h"
#include "platform/atk/AtkTree_atk.h"

namespace sorvane::atk {
namespace {

// Rounds of dispatching in one pump before the rest waits for the next wake-up, so that a
// source that is always ready cannot hold the window.
constexpr int kMaxRounds = 16;
// The bridge waits up to half a second for a screen reader's answer to each key, with the
// program's loop held. A key told for this long and not taken counts as unanswered.
constexpr gint64 kUnansweredKeyMicroseconds = 400 * 1000;

AtkObject* root = nullptr;
class Bridge;
Bridge* bridge = nullptr;  // the one bridge, while it runs
gboolean ListenedTo(gpointer);

AtkObject* Root() { return root; }
const gchar* ToolkitName() { return "FLTK"; }
const gchar* ToolkitVersion() { return "1.3"; }

// The bridge asks for signals by "toolkit:type:signal[:detail]" and hears them through an
// emission hook on the type, as the GTK toolkit gives them.
struct Listener {
  guint signal;
  gulong hook;
};
std::map<guint, Listener> listeners;
guint nextListener = 1;

guint AddListener(GSignalEmissionHook hook, const gchar* eventType) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* c = eventType; *c != '\0'; ++c) {
    if (*c == ':') {
      parts.push_back(part);
      part.clear();
    } else {
      part += *c;
    }
  }
  parts.push_back(part);
  if (parts.size() < 3) return 0;
  const GType type = g_type_from_name(parts[1].c_str());
  if (type == 0) return 0;
  // A type's signals are known once its class (or an interface's default vtable) exists; the
  // reference is kept for the program's life.
  if (g_type_fundamental(type) == g_type_fundamental(atk_component_get_type()))
    (void)g_type_default_interface_ref(type);
  else
    (void)g_type_class_ref(type);
  const guint signal = g_signal_lookup(parts[2].c_str(), type);
  if (signal == 0) return 0;
  const GQuark detail = parts.size() > 3 ? g_quark_from_string(parts[3].c_str()) : 0;
  const gulong id = g_signal_add_emission_hook(signal, detail, hook, g_strdup(eventType), &g_free);
  listeners[nextListener] = Listener{signal, id};
  // The bridge asks for a window's activation only once a screen reader listens for it: a
  // window that took the focus before is announced then, from the loop.
  if (std::string(eventType) == "Atk:AtkWindow:activate") (void)g_idle_add(&ListenedTo, nullptr);
  return nextListener++;
}

void RemoveListener(guint id) {
  const auto it = listeners.find(id);
  if (it == listeners.end()) return;
  g_signal_remove_emission_hook(it->second.signal, it->second.hook);
  listeners.erase(it);
}

// The key-event listeners, as GTK keeps its key snoopers: a screen reader hears every key
// before the window acts on it, and may keep it.
struct KeyListener {
  AtkKeySnoopFunc listener;
  gpointer data;
};
std::map<guint, KeyListener> keyListeners;
guint nextKeyListener = 1;

guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data) {
  keyListeners[nextKeyListener] = KeyListener{listener, data};
  return nextKeyListener++;
}

void RemoveKeyListener(guint id) { keyListeners.erase(id); }

void InstallUtil() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(atk_util_get_type()));
  util->get_root = &Root;
  util->get_toolkit_name = &ToolkitName;
  util->get_toolkit_version = &ToolkitVersion;
  util->add_global_event_listener = &AddListener;
  util->remove_global_event_listener = &RemoveListener;
  util->add_key_event_listener = &AddKeyListener;
  util->remove_key_event_listener = &RemoveKeyListener;
}

// The bus's connection and the bridge's own server are sockets; the context's wake-up is not.
bool IsSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

void NotifyFocus(AtkObject* object, bool on) {
  if (object != nullptr) atk_object_notify_state_change(object, ATK_STATE_FOCUSED, on);
}

class Bridge final : public a11y::IBridge {
 public:
  Bridge(a11y::IView& view, a11y::ILoop& loop) : view_(view), tree_(view), loop_(loop) {}
  // The bridge is left as it is: its leave-taking may wait on a bus that hangs, and closing
  // the connection as the process ends tells the bus all the same.
  ~Bridge() override {
    for (const auto& [fd, events] : watched_) loop_.Unwatch(fd);
    loop_.WakeIn(-1);
    root = nullptr;
    bridge = nullptr;
    g_main_context_release(g_main_context_default());
  }
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  bool Start() {
    // The program's thread runs the default context from now on, and no other.
    if (!g_main_context_acquire(g_main_context_default())) return false;
    root = tree_.Root();
    InstallUtil();
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) return false;
    bridge = this;
    Pump();
    return true;
  }

  void Pump() override {
    GMainContext* context = g_main_context_default();
    gint timeout = -1;
    for (int round = 0; round < kMaxRounds; ++round) {
      gint priority = 0;
      (void)g_main_context_prepare(context, &priority);
      gint count = 0;
      while ((count = g_main_context_query(context, priority, &timeout, fds_.data(),
                                           static_cast<gint>(fds_.size()))) >
             static_cast<gint>(fds_.size()))
        fds_.resize(static_cast<std::size_t>(count));
      // Whatever is ready now; the loop waits for the rest.
      (void)g_poll(fds_.data(), static_cast<guint>(count), 0);
      for (gint i = 0; i < count; ++i) {
        const GPollFD& fd = fds_[static_cast<std::size_t>(i)];
        if ((fd.revents & G_IO_IN) != 0 && IsSocket(fd.fd)) heard_ = true;
      }
      if (!g_main_context_check(context, priority, fds_.data(), count)) {
        Watch(static_cast<std::size_t>(count), timeout);
        return;
      }
      g_main_context_dispatch(context);
    }
    Watch(0, 0);
  }

  // A key the screen reader left unanswered stops the next ones until the bus has sent something
  // again: a bus that stalls would otherwise hold the window half a second for each press and
  // each release.
  bool Key(const a11y::KeyEvent& key) override {
    if (!heard_) {
      Pump();
      if (!heard_) return false;
    }
    AtkKeyEventStruct event{};
    event.type = key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.state;
    event.keyval = key.symbol;
    std::string text = key.text;
    event.length = static_cast<gint>(text.size());
    event.string = text.data();
    event.keycode = static_cast<guint16>(key.keycode);
    event.timestamp = key.time;
    // A listener may take itself off while it is told.
    const std::map<guint, KeyListener> now = keyListeners;
    bool taken = false;
    const gint64 start = g_get_monotonic_time();
    for (const auto& [id, listener] : now)
      if (keyListeners.count(id) != 0 && listener.listener(&event, listener.data) != 0)
        taken = true;
    if (!taken && !now.empty() && g_get_monotonic_time() - start >= kUnansweredKeyMicroseconds)
      heard_ = false;
    Pump();
    return taken;
  }

  // The window took the focus before a screen reader listened for it: told again now, also when
  // its activation was already sent while the bridge was still asking which events are listened
  // for (nobody heard it then).
  void AnnounceIfActive() {
    if (!view_.Active()) return;
    tree_.Focused().active = false;
    Activated(true);
  }

  // The frame's activation, then the focus inside it: a screen reader speaks the window's
  // caption and the object that has the focus.
  void Activated(bool active) override {
    Focus& focus = tree_.Focused();
    if (focus.active == active) return;
    if (!active) NotifyFocus(tree_.FocusedObject(), false);
    focus.active = active;
    atk_object_notify_state_change(tree_.Frame(), ATK_STATE_ACTIVE, active);
    g_signal_emit_by_name(tree_.Frame(), active ? "activate" : "deactivate");
    if (active) NotifyFocus(tree_.FocusedObject(), true);
    Pump();
  }

  // A screen reader speaks the newly focused row; the row that already has the focus tells of
  // its restart as a changed description (Orca speaks that of the object with the focus; a
  // value change it speaks only for a progress bar or a slider). A key while the window is not
  // active (the hook library's) changes the value alone: the focus is where the keyboard is.
  void RowRestarted(int row, int previous) override {
    const Focus& focus = tree_.Focused();
    if (focus.active && focus.highlighted < 0) {
      if (previous == row) {
        // Cleared at once, so that the next restart changes it again.
        tree_.Describe(row, view_.RowValue(row));
        tree_.Describe(row, std::string());
      } else {
        NotifyFocus(previous >= 0 ? tree_.Row(previous) : tree_.List(), false);
        NotifyFocus(tree_.Row(row), true);
      }
    }
    Pump();
  }

  // A row at zero is told as a notification, which a screen reader speaks whatever has the
  // focus, even another program: the row's name and its value, once. Nothing takes the focus.
  void RowFinished(int row) override {
    g_object_notify(static_cast<GObject*>(static_cast<void*>(tree_.Row(row))), "accessible-value");
    Focus& focus = tree_.Focused();
    if (focus.noticeShown) {
      focus.noticeShown = false;
      atk_object_notify_state_change(tree_.Notice(), ATK_STATE_SHOWING, FALSE);
    }
    focus.noticeName = view_.RowName(row);
    focus.noticeText = view_.RowValue(row);
    g_object_notify(static_cast<GObject*>(static_cast<void*>(tree_.Notice())), "accessible-name");
    focus.noticeShown = true;
    atk_object_notify_state_change(tree_.Notice(), ATK_STATE_SHOWING, TRUE);
    Pump();
  }

  // The focus follows the highlight through the open menu, and goes back where it was once
  // the menu has closed.
  void Highlighted(int index) override {
    Focus& focus = tree_.Focused();
    if (focus.highlighted == index) return;
    AtkObject* before = tree_.FocusedObject();
    focus.highlighted = index;
    AtkObject* now = tree_.FocusedObject();
    if (before == now) return;
    NotifyFocus(before, false);
    NotifyFocus(now, true);
    Pump();
  }

  void CheckedChanged(std::size_t index) override {
    AtkStateSet* states = atk_object_ref_state_set(tree_.Entry(index));
    const gboolean on = atk_state_set_contains_state(states, ATK_STATE_CHECKED);
    g_object_unref(states);
    atk_object_notify_state_change(tree_.Entry(index), ATK_STATE_CHECKED, on);
    Pump();
  }

 private:
  // Tells the loop about the descriptors of the last query (the first `count` of fds_) and the
  // wake-up; with no count the descriptors stay as they were. A descriptor may come more than
  // once: D-Bus watches reading and writing apart.
  void Watch(std::size_t count, gint timeout) {
    if (count > 0 || timeout != 0) {
      std::map<int, gushort> now;
      for (std::size_t i = 0; i < count; ++i)
        now[fds_[i].fd] = static_cast<gushort>(now[fds_[i].fd] | fds_[i].events);
      for (const auto& [fd, events] : watched_)
        if (now.count(fd) == 0) loop_.Unwatch(fd);
      for (const auto& [fd, events] : now) {
        const auto old = watched_.find(fd);
        if (old != watched_.end() && old->second == events) continue;
        loop_.Watch(fd, (events & (G_IO_IN | G_IO_PRI | G_IO_HUP | G_IO_ERR)) != 0,
                    (events & G_IO_OUT) != 0);
      }
      watched_ = std::move(now);
    }
    loop_.WakeIn(timeout);
  }

  a11y::IView& view_;
  Tree tree_;
  a11y::ILoop& loop_;
  std::vector<GPollFD> fds_ = std::vector<GPollFD>(8);
  std::map<int, gushort> watched_;  // each descriptor with what it waits for
  bool heard_ = true;  // false from a key left unanswered until the bus next sends something
};

gboolean ListenedTo(gpointer) {
  if (bridge != nullptr) bridge->AnnounceIfActive();
  return G_SOURCE_REMOVE;
}

}  // namespace
}  // namespace sorvane::atk

extern "C" __attribute__((visibility("default"))) sorvane::a11y::IBridge* SorvaneAtkStart(
    sorvane::a11y::IView& view, sorvane::a11y::ILoop& loop) {
  try {
    auto bridge = std::make_unique<sorvane::atk::Bridge>(view, loop);
    if (!bridge->Start()) return nullptr;
    return bridge.release();
  } catch (...) {
    return nullptr;
  }
}
