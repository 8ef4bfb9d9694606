// Driver sub-commands for the program's ends and its Windows-facing parts: closes that come
// while a modal loop runs, the keyboard hook against a stalled window thread, and the manifest.
#include "Closing_win32.h"

#include <windows.h>

#include <map>
#include <string>
#include <utility>

#include "Input_win32.h"
#include "Menu_win32.h"

namespace driver {
namespace {

// The program's window, shown or still hidden by its start-up.
HWND AnyTarget() {
  HWND window = nullptr;
  PollUntil(kTimeout, [&] { return (window = FindWindowW(nullptr, kCaption)) != nullptr; });
  return window;
}

// Key-downs that reached each of the hook test's windows, by virtual-key code.
KeyDowns stalledKeyDowns, typedKeyDowns;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  KeyDowns* counts = reinterpret_cast<KeyDowns*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (counts != nullptr && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
    ++(*counts)[w];
    return 0;
  }
  // F10 would start menu mode in the window that has the focus.
  if (message == WM_SYSKEYUP || message == WM_SYSCHAR) return 0;
  return DefWindowProcW(window, message, w, l);
}

HWND CountingWindow(const wchar_t* caption, DWORD style, KeyDowns& counts) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CountingProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"SorvaneTestCounting";
  RegisterClassW(&windowClass);  // a second call finds the class there already
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, caption, style, 600, 400, 240, 120,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&counts));
  return window;
}

// The person typing in another program: a window on a thread of its own, brought to the front,
// which types F1..F12 when told to and says when each has arrived there.
struct Typist {
  HANDLE inFront = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE typed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool front = false;
  bool arrived = false;
};

DWORD WINAPI Type(LPVOID data) {
  Typist& typist = *static_cast<Typist*>(data);
  HWND own = CountingWindow(L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, typedKeyDowns);
  typist.front = BringToFront(own, kTimeout);
  SetEvent(typist.inFront);
  if (typist.front) {
    WaitForSingleObject(typist.go, INFINITE);
    // A person's pace, all within the first half of the stall.
    for (WORD key = VK_F1; key <= VK_F12; ++key) {
      PressKey(key);
      Sleep(100);
    }
    typist.arrived = PollUntil(kTimeout, [] {
      for (WORD key = VK_F1; key <= VK_F12; ++key)
        if (typedKeyDowns[key] == 0) return false;
      return true;
    });
  }
  SetEvent(typist.typed);
  DestroyWindow(own);
  return 0;
}

// The values of an attribute wherever it appears in an element that begins with `element`.
std::string Attribute(const std::string& text, const std::string& element,
                      const std::string& name) {
  const std::size_t at = text.find(element);
  if (at == std::string::npos) return "";
  const std::size_t end = text.find('>', at);
  const std::size_t value = text.find(name + "=\"", at);
  if (value == std::string::npos || value > end) return "";
  const std::size_t from = value + name.size() + 2;
  return text.substr(from, text.find('"', from) - from);
}

}  // namespace

int OpenMenu(const Args&) {
  DropDown dropDown;
  std::string why;
  const bool open = OpenDropDown(Target(), dropDown, why);
  return Say(open, open ? "open" : why);
}

int WaitBox(const Args& args) {
  const std::wstring title = args.empty() ? L"" : args[0];
  const bool up = PollUntil(kTimeout, [&] {
    HWND form = FindWindowW(nullptr, kCaption);
    return form != nullptr && FindOfClassInProcess(L"#32770", form, title) != nullptr;
  });
  return Say(up, up ? "up" : "no box");
}

int BoxOnScreen(const Args& args) {
  const std::wstring title = args.empty() ? L"" : args[0];
  HWND box = nullptr;
  PollUntil(kTimeout, [&] {
    HWND form = FindWindowW(nullptr, kCaption);
    box = form != nullptr ? FindOfClassInProcess(L"#32770", form, title) : nullptr;
    return box != nullptr && IsWindowVisible(box);
  });
  if (box == nullptr) return Say(false, "no box");
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  auto onScreen = [&screen](HWND window, const char* what, std::string& why) {
    RECT r{};
    GetWindowRect(window, &r);
    if (r.left >= screen.left && r.top >= screen.top && r.right <= screen.right &&
        r.bottom <= screen.bottom)
      return true;
    why = std::string(what) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
          std::to_string(r.right) + "," + std::to_string(r.bottom) + " on a screen " +
          std::to_string(screen.right - screen.left) + "x" +
          std::to_string(screen.bottom - screen.top);
    return false;
  };
  std::string why;
  if (!onScreen(box, "box", why)) return Say(false, why);
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child) && !onScreen(child, "control", why)) return Say(false, why);
  return Say(true, "on screen");
}

int SendClose(const Args& args) {
  HWND window = AnyTarget();
  if (window == nullptr) return Say(false, "no window");
  const std::wstring how = args.empty() ? L"" : args[0];
  if (how == L"close") return Say(PostMessageW(window, WM_CLOSE, 0, 0) != FALSE, "sent");
  if (how != L"session-end") return Say(false, "unknown close " + Utf8(how));
  if (!EndSessionOf(window)) return Say(false, "the session may not end");
  return Say(true, "sent");
}

int HookStall(const Args& args) {
  using SetHookEntry = void(__stdcall*)(HWND);
  using FreeHookEntry = void(__stdcall*)();
  HMODULE library = LoadLibraryW(args.empty() ? L"" : args[0].c_str());
  if (library == nullptr) return Say(false, "library not loaded");
  auto entry = [&](const char* name) {
    return reinterpret_cast<void (*)()>(GetProcAddress(library, name));
  };
  const auto setHook = reinterpret_cast<SetHookEntry>(entry("SetHook"));
  const auto freeHook = reinterpret_cast<FreeHookEntry>(entry("FreeHook"));
  if (setHook == nullptr || freeHook == nullptr) return Say(false, "entries missing");

  // Never shown, so never in front: every F-key the hook sees is posted to it.
  HWND stalled = CountingWindow(L"stalled", WS_POPUP, stalledKeyDowns);
  setHook(stalled);
  Typist typist;
  HANDLE thread = CreateThread(nullptr, 0, Type, &typist, 0, nullptr);
  WaitForSingleObject(typist.inFront, INFINITE);
  if (!typist.front) return Say(false, "the other window does not come to the front");
  SetEvent(typist.go);
  // The stall: this thread, the one the window and the hook were set up on, handles nothing.
  Sleep(3000);
  const bool typedDuringStall = WaitForSingleObject(typist.typed, 0) == WAIT_OBJECT_0;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  PollUntil(kTimeout, [] {
    for (WORD key = VK_F1; key <= VK_F12; ++key)
      if (stalledKeyDowns[key] == 0) return false;
    return true;
  });
  // A second key-down of any of them, if one came, would follow at once.
  PollUntil(0.5, [] { return false; });
  freeHook();
  FreeLibrary(library);
  DestroyWindow(stalled);

  std::string seen;
  bool once = true;
  for (WORD key = VK_F1; key <= VK_F12; ++key) {
    const int count = stalledKeyDowns[key];
    once = once && count == 1;
    seen +=
        (seen.empty() ? "F" : " F") + std::to_string(key - VK_F1 + 1) + ":" + std::to_string(count);
  }
  if (!typist.arrived) return Say(false, "the keys did not reach the other window");
  if (!typedDuringStall)
    return Say(false, "the keys reached the other window only after the stall");
  return Say(once, seen);
}

namespace {

// The text of the first element of this name, with its namespace; "none" when
// there is none.
std::string Element(const std::string& text, const std::string& name) {
  for (std::size_t at = text.find("<" + name); at != std::string::npos;
       at = text.find("<" + name, at + 1)) {
    const char after = at + 1 + name.size() < text.size() ? text[at + 1 + name.size()] : '\0';
    if (after != ' ' && after != '>') continue;  // a longer name that starts alike
    const std::size_t open = text.find('>', at), close = text.find("</" + name + ">", at);
    if (open == std::string::npos || close == std::string::npos || close < open) break;
    const std::string namespaceOf = Attribute(text.substr(at, open - at + 1), "<" + name, "xmlns");
    return text.substr(open + 1, close - open - 1) + " (" + namespaceOf + ")";
  }
  return "none";
}

}  // namespace

int Manifest(const Args& args) {
  HMODULE program = LoadLibraryExW(args.empty() ? L"" : args[0].c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (program == nullptr) return Say(false, "program not loaded");
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), RT_MANIFEST);
  HGLOBAL loaded = found != nullptr ? LoadResource(program, found) : nullptr;
  const char* data = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  const std::string text = data != nullptr ? std::string(data, SizeofResource(program, found)) : "";
  FreeLibrary(program);
  if (text.empty()) return Say(false, "no manifest 1");

  static const std::pair<const char*, const char*> kSystems[] = {
      {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "7"},
      {"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "8"},
      {"{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "8.1"},
      {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "10"}};
  std::string systems;
  for (const auto& [id, name] : kSystems)
    if (text.find(std::string("Id=\"") + id + "\"") != std::string::npos)
      systems += std::string(systems.empty() ? "" : " ") + name;
  const std::string controls =
      Attribute(text, "name=\"Microsoft.Windows.Common-Controls\"", "version");
  return Say(true, "level " + Attribute(text, "<requestedExecutionLevel", "level") +
                       ", common controls " + controls + ", systems " + systems +
                       ", dpiAwareness " + Element(text, "dpiAwareness") + ", dpiAware " +
                       Element(text, "dpiAware"));
}

}  // namespace driver
