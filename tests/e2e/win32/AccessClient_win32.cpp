// A screen reader's view of the Sorvane window from a process of its own, through Active
// Accessibility as screen readers use it: one sub-command per run, printing what it read.
// Exit code 0 when what was read held together (the sub-command's own check), 1 otherwise.
#include <windows.h>
//
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Driver_win32.h"
#include "Input_win32.h"

namespace access {
namespace {

using driver::Args;
using driver::Say;
using driver::Utf8;

constexpr int kRows = 12;

// One reference to a COM object, released when it goes.
template <typename Interface>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  Interface* operator->() const { return object_; }
  Interface* Get() const { return object_; }
  Interface** Out() {
    Reset();
    return &object_;
  }
  void Reset() {
    if (object_ != nullptr) object_->Release();
    object_ = nullptr;
  }

 private:
  Interface* object_ = nullptr;
};

VARIANT Child(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
  return text;
}

// A text property of a child, or its error.
std::string Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible* object,
                 LONG child) {
  BSTR text = nullptr;
  const HRESULT hr = (object->*get)(Child(child), &text);
  if (hr != S_OK) return "(" + Hex(hr) + ")";
  const std::string out = Utf8(std::wstring(text, SysStringLen(text)));
  SysFreeString(text);
  return out;
}

std::string RoleText(IAccessible* object, LONG child) {
  VARIANT role;
  VariantInit(&role);
  const HRESULT hr = object->get_accRole(Child(child), &role);
  if (hr != S_OK || role.vt != VT_I4) return "(role " + Hex(hr) + ")";
  switch (role.lVal) {
    case ROLE_SYSTEM_LIST:
      return "list";
    case ROLE_SYSTEM_LISTITEM:
      return "listitem";
    case ROLE_SYSTEM_WINDOW:
      return "window";
    case ROLE_SYSTEM_CLIENT:
      return "client";
    case ROLE_SYSTEM_ALERT:
      return "alert";
    default:
      return "role" + std::to_string(role.lVal);
  }
}

std::string StateText(IAccessible* object, LONG child) {
  VARIANT state;
  VariantInit(&state);
  const HRESULT hr = object->get_accState(Child(child), &state);
  if (hr != S_OK || state.vt != VT_I4) return "(state " + Hex(hr) + ")";
  static const std::pair<LONG, const char*> kNames[] = {
      {STATE_SYSTEM_FOCUSABLE, "focusable"}, {STATE_SYSTEM_FOCUSED, "focused"},
      {STATE_SYSTEM_ANIMATED, "animated"},   {STATE_SYSTEM_TRAVERSED, "traversed"},
      {STATE_SYSTEM_CHECKED, "checked"},     {STATE_SYSTEM_UNAVAILABLE, "unavailable"},
      {STATE_SYSTEM_INVISIBLE, "invisible"}, {STATE_SYSTEM_OFFSCREEN, "offscreen"}};
  std::string out;
  LONG rest = state.lVal;
  for (const auto& [bit, name] : kNames) {
    if ((rest & bit) == 0) continue;
    out += (out.empty() ? "" : " ") + std::string(name);
    rest &= ~bit;
  }
  if (rest != 0) out += (out.empty() ? "" : " ") + Hex(rest);
  return out.empty() ? "normal" : out;
}

// A child id from a VARIANT: "3", "self", "none" (empty) or what else it holds.
std::string ChildText(HRESULT hr, const VARIANT& v) {
  if (FAILED(hr)) return "(" + Hex(hr) + ")";
  if (v.vt == VT_EMPTY) return "none";
  if (v.vt == VT_I4) return v.lVal == CHILDID_SELF ? "self" : std::to_string(v.lVal);
  if (v.vt == VT_DISPATCH) return "object";
  return "vt" + std::to_string(v.vt);
}

HWND Window() { return driver::Target(); }

POINT ClientOrigin(HWND window) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return origin;
}

// The client area's object, as a screen reader asks the window for it.
bool ClientObject(HWND window, Ref<IAccessible>& list) {
  const HRESULT hr =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                 reinterpret_cast<void**>(list.Out()));
  if (FAILED(hr) || list.Get() == nullptr) {
    Say(false, "AccessibleObjectFromWindow: " + Hex(hr));
    return false;
  }
  return true;
}

std::string Value(IAccessible* list, int row) {
  return Text(&IAccessible::get_accValue, list, row);
}

// The list and each of its rows, with the ways of walking it.
int Tree(const Args&) {
  Ref<IAccessible> list;
  if (!ClientObject(Window(), list)) return 1;
  LONG count = -1;
  const HRESULT counted = list->get_accChildCount(&count);
  // The parent is the system's object for the window (whose role Wine 8 does not give).
  Ref<IDispatch> parent;
  Ref<IAccessible> parentObject;
  const bool hasParent = list->get_accParent(parent.Out()) == S_OK && parent.Get() != nullptr &&
                         SUCCEEDED(parent->QueryInterface(
                             IID_IAccessible, reinterpret_cast<void**>(parentObject.Out())));
  std::printf("list \"%s\" %s children %s parent %s\n",
              Text(&IAccessible::get_accName, list.Get(), CHILDID_SELF).c_str(),
              RoleText(list.Get(), CHILDID_SELF).c_str(),
              counted == S_OK ? std::to_string(count).c_str() : Hex(counted).c_str(),
              hasParent ? "found" : "none");

  // AccessibleChildren as clients walk a container: simple children come back as numbers.
  VARIANT children[kRows + 1];
  LONG got = 0;
  const HRESULT walked = AccessibleChildren(list.Get(), 0, kRows + 1, children, &got);
  std::string ids;
  for (LONG i = 0; i < got; ++i) {
    ids += (i == 0 ? "" : " ") + ChildText(S_OK, children[i]);
    VariantClear(&children[i]);
  }
  std::printf("AccessibleChildren %s: %s\n", SUCCEEDED(walked) ? "ok" : Hex(walked).c_str(),
              ids.c_str());

  auto navigate = [&](LONG direction, LONG from) {
    VARIANT end;
    VariantInit(&end);
    const HRESULT hr = list->accNavigate(direction, Child(from), &end);
    return ChildText(hr, end);
  };
  std::printf("navigate first %s last %s after-3 %s before-3 %s before-1 %s after-12 %s\n",
              navigate(NAVDIR_FIRSTCHILD, CHILDID_SELF).c_str(),
              navigate(NAVDIR_LASTCHILD, CHILDID_SELF).c_str(), navigate(NAVDIR_NEXT, 3).c_str(),
              navigate(NAVDIR_PREVIOUS, 3).c_str(), navigate(NAVDIR_PREVIOUS, 1).c_str(),
              navigate(NAVDIR_NEXT, 12).c_str());

  for (LONG row = 1; row <= kRows; ++row) {
    Ref<IDispatch> object;
    const HRESULT own = list->get_accChild(Child(row), object.Out());
    std::printf("%ld \"%s\" value %s %s %s key %s%s\n", row,
                Text(&IAccessible::get_accName, list.Get(), row).c_str(),
                Value(list.Get(), row).c_str(), RoleText(list.Get(), row).c_str(),
                StateText(list.Get(), row).c_str(),
                Text(&IAccessible::get_accKeyboardShortcut, list.Get(), row).c_str(),
                own == S_FALSE && object.Get() == nullptr ? "" : " (an object of its own)");
  }
  std::fflush(stdout);
  return counted == S_OK && count == kRows && SUCCEEDED(walked) && got == kRows ? 0 : 1;
}

// value <row> <wanted>: waits until the row reads so; prints its value and state.
int RowValue(const Args& args) {
  Ref<IAccessible> list;
  if (!ClientObject(Window(), list)) return 1;
  const LONG row = args.size() > 0 ? _wtol(args[0].c_str()) : 0;
  const std::string wanted = args.size() > 1 ? Utf8(args[1]) : "";
  std::string seen;
  const bool ok = driver::PollUntil(driver::kTimeout, [&] {
    seen = Value(list.Get(), row);
    return seen == wanted;
  });
  return Say(ok, seen + " " + StateText(list.Get(), row));
}

// Each row's place, from the client area's origin; "outside" when any of it lies beyond the
// client area.
int Locations(const Args&) {
  const HWND window = Window();
  Ref<IAccessible> list;
  if (!ClientObject(window, list)) return 1;
  const POINT origin = ClientOrigin(window);
  RECT client{};
  GetClientRect(window, &client);
  bool inside = true;
  for (LONG row = CHILDID_SELF; row <= kRows; ++row) {
    LONG x = 0, y = 0, w = 0, h = 0;
    const HRESULT hr = list->accLocation(&x, &y, &w, &h, Child(row));
    if (hr != S_OK) {
      std::printf("%ld (%s)\n", row, Hex(hr).c_str());
      inside = false;
      continue;
    }
    x -= origin.x;
    y -= origin.y;
    const bool within =
        x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= client.right && y + h <= client.bottom;
    inside = inside && within;
    std::printf("%s %ld,%ld %ldx%ld%s\n",
                row == CHILDID_SELF ? "list" : std::to_string(row).c_str(), x, y, w, h,
                within ? "" : " outside");
  }
  std::fflush(stdout);
  return inside ? 0 : 1;
}

// hit <row>: what lies under the middle of the row, asked of the list and of the system; what
// lies in the client area's margin, beside every row.
int Hit(const Args& args) {
  const HWND window = Window();
  Ref<IAccessible> list;
  if (!ClientObject(window, list)) return 1;
  const LONG row = args.empty() ? 1 : _wtol(args[0].c_str());
  LONG x = 0, y = 0, w = 0, h = 0;
  if (list->accLocation(&x, &y, &w, &h, Child(row)) != S_OK) return Say(false, "no location");
  const POINT middle{x + w / 2, y + h / 2};
  VARIANT hit;
  VariantInit(&hit);
  const std::string atRow = ChildText(list->accHitTest(middle.x, middle.y, &hit), hit);

  Ref<IAccessible> found;
  VARIANT child;
  VariantInit(&child);
  const HRESULT fromPoint = AccessibleObjectFromPoint(middle, found.Out(), &child);
  std::string byPoint = "(" + Hex(fromPoint) + ")";
  if (SUCCEEDED(fromPoint) && found.Get() != nullptr) {
    const LONG id = child.vt == VT_I4 ? child.lVal : -1;
    byPoint = ChildText(S_OK, child) + " \"" + Text(&IAccessible::get_accName, found.Get(), id) +
              "\" " + RoleText(found.Get(), id);
  }
  VariantClear(&child);

  const POINT origin = ClientOrigin(window);
  VariantInit(&hit);
  const std::string margin = ChildText(list->accHitTest(origin.x + 2, origin.y + 2, &hit), hit);
  return Say(atRow == std::to_string(row),
             "hit " + atRow + ", from point " + byPoint + ", margin " + margin);
}

// What the window told of its rows, as an out-of-context hook sees it.
HWND watched = nullptr;
std::vector<std::string> events;

// Whether NVDA would take an event of `window` at all: one of the foreground window or of a
// window below it (or below its root owner), or one of a topmost window or of a window whose root
// window is topmost. Every other window's events it drops unread.
bool Below(HWND top, HWND window) {
  return top != nullptr && (top == window || IsChild(top, window));
}
bool Topmost(HWND window) {
  return window != nullptr && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}
bool NvdaTakesEventsOf(HWND window) {
  const HWND front = GetForegroundWindow();
  return Below(front, window) || Below(GetAncestor(front, GA_ROOTOWNER), window) ||
         Topmost(window) || Topmost(GetAncestor(window, GA_ROOT));
}

// An alert as a screen reader takes it: the object the event names, its name and role; whether
// NVDA would speak it (it takes the window's events, the object id is above OBJID_ALERT, and the
// object is an alert with a name); and which window it came from.
std::string AlertText(HWND window, LONG object, LONG child) {
  const bool taken = NvdaTakesEventsOf(window) && object > OBJID_ALERT;
  const std::string from = window == watched         ? "from the window"
                           : IsWindowVisible(window) ? "from a shown window"
                                                     : "from a hidden window";
  Ref<IAccessible> alert;
  VARIANT self;
  VariantInit(&self);
  const HRESULT hr = AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                               static_cast<DWORD>(child), alert.Out(), &self);
  if (FAILED(hr) || alert.Get() == nullptr) return "alert (" + Hex(hr) + ") " + from;
  const LONG id = self.vt == VT_I4 ? self.lVal : CHILDID_SELF;
  VariantClear(&self);
  const std::string name = Text(&IAccessible::get_accName, alert.Get(), id);
  const std::string role = RoleText(alert.Get(), id);
  const bool spoken = taken && role == "alert" && !name.empty() && name[0] != '(';
  return "alert \"" + name + "\" " + role + (spoken ? " accepted " : " dropped ") + from;
}

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
  // The hook hears the program's process only; an alert may come from any window of it.
  if (event == EVENT_SYSTEM_ALERT) {
    events.push_back(AlertText(window, object, child));
    return;
  }
  if (window != watched) return;
  if (object != OBJID_CLIENT || child == CHILDID_SELF) return;
  static const std::map<DWORD, const char*> kNames{{EVENT_OBJECT_FOCUS, "focus"},
                                                   {EVENT_OBJECT_VALUECHANGE, "value"},
                                                   {EVENT_OBJECT_NAMECHANGE, "name"},
                                                   {EVENT_OBJECT_STATECHANGE, "state"},
                                                   {EVENT_OBJECT_SELECTION, "selection"}};
  const auto name = kNames.find(event);
  events.push_back((name != kNames.end() ? name->second : Hex(static_cast<HRESULT>(event))) +
                   std::string(" ") + std::to_string(child));
}

// A window of the client's own, brought to the front in place of the program's: keys pressed
// from now on are its own, and reach the program through the hook library.
HWND elsewhere = nullptr;

bool FrontElsewhere() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"SorvaneAccessElsewhere";
  RegisterClassW(&windowClass);
  elsewhere =
      CreateWindowExW(0, windowClass.lpszClassName, L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      600, 400, 240, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  return elsewhere != nullptr && driver::BringToFront(elsewhere, driver::kTimeout);
}

// events <step>...: with a hook on the window's events, each step is a key pressed (F3), a
// wait until a row reads a value (3=28), a wait until one more alert has come in (alert): a row
// reads its zero before the zero's alert, which comes from another window, may have reached the
// hook; or another window brought to the front (elsewhere), which stays there. Then the events
// seen, in order, and whether the window ended up topmost.
int Events(const Args& args) {
  watched = Window();
  Ref<IAccessible> list;
  if (!ClientObject(watched, list)) return 1;
  if (!driver::BringToFront(watched, driver::kTimeout)) return Say(false, "window not in front");
  // The focus comes to the window a moment after it is in front, and what a key tells depends
  // on where the focus is.
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(watched, &process);
  const bool focused = driver::PollUntil(driver::kTimeout, [thread] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus == watched;
  });
  if (!focused) return Say(false, "no keyboard focus in the window");
  // The program's process only, which is not this one: Wine 8 delivers nothing to a hook on one
  // process that also asks to skip its own.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, process, 0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) return Say(false, "SetWinEventHook failed");
  std::size_t alertsAwaited = 0;
  for (const std::wstring& step : args) {
    if (step == L"alert") {
      ++alertsAwaited;
      const bool came = driver::PollUntil(driver::kTimeout, [alertsAwaited] {
        return static_cast<std::size_t>(std::count_if(
                   events.begin(), events.end(),
                   [](const std::string& e) { return e.rfind("alert", 0) == 0; })) >= alertsAwaited;
      });
      if (!came) return Say(false, "no alert came in");
      continue;
    }
    if (step == L"elsewhere") {
      if (!FrontElsewhere()) return Say(false, "the other window did not come to the front");
      events.push_back("elsewhere in front");
      continue;
    }
    const std::size_t equals = step.find(L'=');
    if (equals == std::wstring::npos) {
      const WORD key = driver::KeyCode(Utf8(step));
      if (key == 0) return Say(false, "unknown key " + Utf8(step));
      driver::PressKey(key);
      continue;
    }
    const LONG row = _wtol(step.substr(0, equals).c_str());
    const std::string wanted = Utf8(step.substr(equals + 1));
    std::string seen;
    if (!driver::PollUntil(driver::kTimeout,
                           [&] { return (seen = Value(list.Get(), row)) == wanted; }))
      return Say(false, "row " + std::to_string(row) + " reads " + seen + ", not " + wanted);
  }
  // Events come through the message queue: what was sent before the last reading is taken in.
  driver::PollUntil(0.5, [] { return false; });
  UnhookWinEvent(hook);
  if (elsewhere != nullptr && GetForegroundWindow() != elsewhere)
    return Say(false, "the other window lost the front");
  events.push_back(Topmost(watched) ? "window topmost" : "window not topmost");
  std::string seen;
  for (const std::string& e : events) seen += (seen.empty() ? "" : ", ") + e;
  return Say(true, seen.empty() ? "none" : seen);
}

// The menu bar's entries as a screen reader reads them: through the system's object for the
// menu bar where there is one, else from the menu itself, which is all that object reads.
int MenuEntries(const Args&) {
  const HWND window = Window();
  Ref<IAccessible> bar;
  const HRESULT hr = AccessibleObjectFromWindow(
      window, static_cast<DWORD>(OBJID_MENU), IID_IAccessible, reinterpret_cast<void**>(bar.Out()));
  std::string route, entries;
  if (SUCCEEDED(hr) && bar.Get() != nullptr) {
    route = "menu bar object";
    LONG count = 0;
    bar->get_accChildCount(&count);
    for (LONG i = 1; i <= count; ++i) {
      entries += (i == 1 ? "" : "; ") + Text(&IAccessible::get_accName, bar.Get(), i) + ":";
      // The drop-down is the entry's object, with the drop-down's own object as its one child.
      Ref<IDispatch> entry;
      Ref<IAccessible> popup;
      if (bar->get_accChild(Child(i), entry.Out()) != S_OK || entry.Get() == nullptr ||
          FAILED(entry->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(popup.Out()))))
        continue;
      Ref<IDispatch> inner;
      Ref<IAccessible> items;
      if (popup->get_accChild(Child(1), inner.Out()) == S_OK && inner.Get() != nullptr)
        inner->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(items.Out()));
      IAccessible* menu = items.Get() != nullptr ? items.Get() : popup.Get();
      LONG itemCount = 0;
      menu->get_accChildCount(&itemCount);
      for (LONG j = 1; j <= itemCount; ++j) {
        VARIANT role;
        VariantInit(&role);
        menu->get_accRole(Child(j), &role);
        if (role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_SEPARATOR) {
          entries += " -";
          continue;
        }
        const std::string state = StateText(menu, j);
        entries += " " + Text(&IAccessible::get_accName, menu, j) +
                   (state.find("checked") != std::string::npos ? " [checked]" : "");
      }
    }
  } else {
    route = "no menu bar object (" + Hex(hr) + "), from the menu";
    HMENU menu = GetMenu(window);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      wchar_t text[128] = {};
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_STRING | MIIM_SUBMENU;
      info.dwTypeData = text;
      info.cch = 128;
      GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
      entries += (i == 0 ? "" : "; ") + Utf8(text) + ":";
      const int items = GetMenuItemCount(info.hSubMenu);
      for (int j = 0; j < items; ++j) {
        wchar_t itemText[128] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
        item.dwTypeData = itemText;
        item.cch = 128;
        GetMenuItemInfoW(info.hSubMenu, static_cast<UINT>(j), TRUE, &item);
        if (item.fType & MFT_SEPARATOR) {
          entries += " -";
          continue;
        }
        entries += " " + Utf8(itemText) + ((item.fState & MFS_CHECKED) ? " [checked]" : "");
      }
    }
  }
  std::printf("%s\n", route.c_str());
  return Say(!entries.empty(), entries);
}

// Keeps the list's object while the program is closed (WM_CLOSE, as the close box sends), then
// calls it: every call fails, none crashes, and the reference goes as any other.
int AfterClose(const Args&) {
  const HWND window = Window();
  Ref<IAccessible> list;
  if (!ClientObject(window, list)) return 1;
  const std::string before = Text(&IAccessible::get_accName, list.Get(), 1);
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
  if (process == nullptr) return Say(false, "the program's process cannot be opened");
  PostMessageW(window, WM_CLOSE, 0, 0);
  const bool ended = WaitForSingleObject(process, 20000) == WAIT_OBJECT_0;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (!ended) return Say(false, "the program did not end");

  BSTR name = nullptr;
  LONG count = 0, x = 0, y = 0, w = 0, h = 0;
  VARIANT role;
  VariantInit(&role);
  Ref<IDispatch> parent;
  const HRESULT calls[] = {list->get_accName(Child(1), &name), list->get_accChildCount(&count),
                           list->accLocation(&x, &y, &w, &h, Child(1)),
                           list->get_accRole(Child(CHILDID_SELF), &role),
                           list->get_accParent(parent.Out())};
  if (name != nullptr) SysFreeString(name);
  bool allFailed = true;
  std::string results;
  for (HRESULT hr : calls) {
    allFailed = allFailed && FAILED(hr);
    results += (results.empty() ? "" : " ") + std::string(FAILED(hr) ? "error" : "ok");
  }
  const std::string errors = Hex(calls[0]);
  list.Reset();
  return Say(allFailed, "before \"" + before + "\", program ended with " + std::to_string(code) +
                            ", after: " + results + " (" + errors + "), released");
}

}  // namespace
}  // namespace access

int wmain(int argc, wchar_t** argv) {
  using namespace access;
  const std::map<std::wstring, int (*)(const Args&)> commands{
      {L"tree", Tree},     {L"value", RowValue},   {L"locations", Locations},    {L"hit", Hit},
      {L"events", Events}, {L"menu", MenuEntries}, {L"after-close", AfterClose},
  };
  // Coordinates in device pixels whatever the display's scale, as a screen reader's are.
  SetProcessDPIAware();
  if (argc < 2 || commands.count(argv[1]) == 0) {
    std::printf("usage: access <tree|value|locations|hit|events|menu|after-close> [arguments]\n");
    return 2;
  }
  // A screen reader's thread: an apartment of its own, whose messages the waits pump.
  (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int result = commands.at(argv[1])(Args(argv + 2, argv + argc));
  CoUninitialize();
  return result;
}
