// The end-to-end test driver: finds the Sorvane window and acts on it as a person would, one
// sub-command per run, printing what it saw. Exit code 0 when the sub-command's check held.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Closing_win32.h"
#include "Driver_win32.h"
#include "Input_win32.h"
#include "Menu_win32.h"
#include "Pixels_win32.h"
#include "Robustness_win32.h"
#include "Rows_win32.h"
#include "Scale_win32.h"

namespace driver {
namespace {

int Number(const Args& args, std::size_t i) { return i < args.size() ? _wtoi(args[i].c_str()) : 0; }
std::wstring Text(const Args& args, std::size_t i) { return i < args.size() ? args[i] : L""; }

// Polls a reading until it gives the wanted value; prints the last reading.
int WaitFor(const std::string& wanted, const std::function<std::string()>& read) {
  std::string seen;
  const bool ok = PollUntil(kTimeout, [&] { return (seen = read()) == wanted; });
  return Say(ok, seen);
}

int WaitWindow(const Args&) { return Say(Target() != nullptr, "found"); }

int WaitGone(const Args&) {
  const bool gone = PollUntil(kTimeout, [] { return FindWindowW(nullptr, kCaption) == nullptr; });
  return Say(gone, gone ? "gone" : "still open");
}

int Geometry(const Args&) {
  HWND window = Target();
  RECT frame{}, client{};
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  std::string fixed = (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) &&
                              !(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
                          ? "fixed"
                          : "resizable";
  char text[160];
  wsprintfA(text, "frame %ld %ld %ld %ld client %ld %ld %s", frame.left, frame.top,
            frame.right - frame.left, frame.bottom - frame.top, client.right, client.bottom,
            fixed.c_str());
  return Say(true, text);
}

int TopMost(const Args& args) {
  HWND window = Target();
  const std::string wanted = Utf8(Text(args, 0));
  return WaitFor(wanted, [&] {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? "topmost" : "normal";
  });
}

int Key(const Args& args) {
  HWND window = Target();
  if (!BringToFront(window, kTimeout)) return Say(false, "window not in front");
  for (const std::wstring& name : args) {
    const std::string key = Utf8(name);
    const bool alt = key.rfind("Alt+", 0) == 0;
    const WORD code = KeyCode(alt ? key.substr(4) : key);
    if (code == 0) return Say(false, "unknown key " + key);
    PressKey(code, alt ? VK_MENU : 0);
  }
  return Say(true, "pressed");
}

// Whether the window's thread is in a move loop, as the system says of it (GUI_INMOVESIZE).
bool InMoveLoop(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
         (info.flags & GUI_INMOVESIZE) != 0;
}

// Waits until the window's thread is in a move loop ("moving") or out of it ("still").
int MoveLoop(const Args& args) {
  HWND window = Target();
  return WaitFor(Utf8(Text(args, 0)),
                 [&] { return std::string(InMoveLoop(window) ? "moving" : "still"); });
}

// "start": the left button held down on the window's title bar and the pointer moved on, a
// pixel at a time, until the window is in its move loop; "end": the button let go.
int Drag(const Args& args) {
  HWND window = Target();
  INPUT input{};
  input.type = INPUT_MOUSE;
  if (Utf8(Text(args, 0)) == "end") {
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
    return Say(true, "let go");
  }
  if (!BringToFront(window, kTimeout)) return Say(false, "window not in front");
  TITLEBARINFO title{};
  title.cbSize = sizeof title;
  if (!GetTitleBarInfo(window, &title)) return Say(false, "no title bar");
  // A third of the way along: clear of the icon and of the close box.
  POINT at{title.rcTitleBar.left + (title.rcTitleBar.right - title.rcTitleBar.left) / 3,
           (title.rcTitleBar.top + title.rcTitleBar.bottom) / 2};
  SetCursorPos(at.x, at.y);
  input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &input, sizeof input);
  const bool moving = PollUntil(kTimeout, [&] {
    if (InMoveLoop(window)) return true;
    at.x += 1;
    at.y += 1;
    SetCursorPos(at.x, at.y);
    return false;
  });
  return Say(moving, moving ? "dragging" : "no move loop");
}

int Bar(const Args& args) {
  HWND window = Target();
  const int row = Number(args, 0);
  if (args.size() < 2) return Say(true, BarState(window, row));
  return WaitFor(Utf8(args[1]), [&] { return BarState(window, row); });
}

// Every distinct bar state from now until the bar is empty, in order; with a key name, from
// the press of that key on. An empty bar read before the press has reached the window (a busy
// machine) is what the row showed before it: the watch starts at the first bar that shows.
int WatchBar(const Args& args) {
  HWND window = Target();
  const int row = Number(args, 0);
  const bool pressed = args.size() > 1;
  if (pressed) {
    if (!BringToFront(window, kTimeout)) return Say(false, "window not in front");
    PressKey(KeyCode(Utf8(args[1])));
  }
  std::string states, last;
  const bool empty = PollUntil(kTimeout, [&] {
    const std::string now = BarState(window, row);
    if (pressed && states.empty() && now == "none") return false;
    if (now != last) states += (states.empty() ? "" : " ") + now;
    last = now;
    return now == "none";
  });
  return Say(empty, states);
}

// Presses a key and waits for its row to show the full bar and this remaining text, or the
// text of the tick after it: a driver that Wine starts on a busy machine may first read the
// window after a second has gone. A row the key did not restart shows neither. The first
// reading is told too when none matches.
int Press(const Args& args) {
  HWND window = Target();
  const WORD key = KeyCode(Utf8(Text(args, 0)));
  const int row = Number(args, 1);
  const std::wstring text = Text(args, 2);
  const std::wstring next = std::to_wstring(_wtoi(text.c_str()) - 1);
  if (!BringToFront(window, kTimeout)) return Say(false, "window not in front");
  PressKey(key);
  std::string bar, why, first;
  const bool ok = PollUntil(kTimeout, [&] {
    bar = BarState(window, row);
    const bool shows = bar == FullBar(row) && (TimeTextShows(window, row, text, why) ||
                                               TimeTextShows(window, row, next, why));
    if (first.empty()) first = "bar " + bar + ", text " + why;
    return shows;
  });
  return Say(ok, ok ? "restarted" : "bar " + bar + ", text " + why + "; first read: " + first);
}

// Lays a window of the driver's own over the whole Sorvane window, paints it white, and takes
// it away again, so the window has to repaint itself from scratch.
int Cover(const Args&) {
  HWND window = Target();
  RECT frame{};
  GetWindowRect(window, &frame);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = L"SorvaneTestCover";
  RegisterClassW(&windowClass);
  HWND cover =
      CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"cover", WS_POPUP | WS_VISIBLE,
                      frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                      nullptr, nullptr, windowClass.hInstance, nullptr);
  UpdateWindow(cover);
  // Covered once the client's middle shows the cover's white.
  const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  const bool covered = PollUntil(kTimeout, [&] {
    const Image image = Capture(RECT{middle.x, middle.y, middle.x + 1, middle.y + 1});
    return image.pixels.size() == 1 && image.pixels[0] == Rgb(255, 255, 255);
  });
  DestroyWindow(cover);
  return Say(covered, covered ? "covered and uncovered" : "the cover never showed");
}

// What the system sends at log-off: may the session end, then it ends.
int EndSession(const Args&) {
  if (!EndSessionOf(Target())) return Say(false, "the session may not end");
  return Say(true, "ended");
}

// Ends the program's process without its shut-down, for cleaning up after a failed case.
int Terminate(const Args&) {
  HWND window = FindWindowW(nullptr, kCaption);
  if (window == nullptr) return Say(true, "none");
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  const bool ended = process != nullptr && TerminateProcess(process, 9) &&
                     WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  if (process != nullptr) CloseHandle(process);
  return Say(ended, ended ? "terminated" : "still running");
}

int TextCheck(const Args& args, bool key) {
  HWND window = Target();
  const int row = Number(args, 0);
  const std::wstring text = Text(args, 1);
  std::string why;
  const bool ok = PollUntil(kTimeout, [&] {
    return key ? KeyTextShows(window, row, text, why) : TimeTextShows(window, row, text, why);
  });
  return Say(ok, ok ? "shows" : why);
}

// The separator, once the window has painted it: a busy machine may show the window a moment
// before its first paint.
int Separator(const Args&) {
  HWND window = Target();
  std::string why;
  const bool ok = PollUntil(kTimeout, [&] { return SeparatorShows(window, why); });
  return Say(ok, ok ? "etched" : why);
}

int MenuBar(const Args& args) {
  std::string why;
  const bool ok = MenuBarShows(Target(), Text(args, 0), why);
  return Say(ok, ok ? "shows" : why);
}

// Opens the drop-down, checks its entries against the captions given ("-" for a separator),
// reports the check mark of the first entry, and closes it again.
int Menu(const Args& args) {
  HWND window = Target();
  DropDown dropDown;
  std::string why;
  if (!OpenDropDown(window, dropDown, why)) return Say(false, why);
  std::string layout, wanted;
  std::vector<std::wstring> captions;
  for (const auto& e : dropDown.entries) layout += (layout.empty() ? "" : " ") + e;
  for (const auto& a : args) {
    wanted += std::string(wanted.empty() ? "" : " ") + (a == L"-" ? "separator" : "text");
    if (a != L"-") captions.push_back(a);
  }
  bool ok = layout == wanted;
  if (!ok) why = "entries: " + layout;
  if (ok) ok = dropDown.Matches(captions, why);
  const std::string mark = dropDown.firstChecked ? "checked" : "unchecked";
  CloseDropDown(window, dropDown);
  return Say(ok, ok ? mark : why);
}

// Opens the drop-down and clicks its n-th text entry.
int Pick(const Args& args) {
  HWND window = Target();
  DropDown dropDown;
  std::string why;
  if (!OpenDropDown(window, dropDown, why)) return Say(false, why);
  const std::size_t n = static_cast<std::size_t>(Number(args, 0));
  if (n < 1 || n > dropDown.texts.size()) return Say(false, "no entry " + std::to_string(n));
  const RECT& entry = dropDown.texts[n - 1];
  ClickAt(POINT{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2});
  return Say(true, "picked");
}

int CloseBox(const Args&) {
  HWND window = Target();
  RECT frame{};
  GetWindowRect(window, &frame);
  const int border = GetSystemMetrics(SM_CXFIXEDFRAME);
  const POINT button{
      frame.right - border - GetSystemMetrics(SM_CXSIZE) / 2,
      frame.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSIZE) / 2};
  DWORD_PTR hit = 0;
  SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(button.x, button.y), SMTO_ABORTIFHUNG,
                      5000, &hit);
  if (hit != HTCLOSE) return Say(false, "no close button at the caption's right end");
  if (!BringToFront(window, kTimeout)) return Say(false, "window not in front");
  ClickAt(button);
  return Say(true, "clicked");
}

// The warning box of the program (a dialog captioned with its title): prints its text and
// clicks its OK button.
int DismissBox(const Args& args) {
  const std::wstring title = Text(args, 0);
  HWND box = nullptr;
  PollUntil(kTimeout, [&] {
    HWND form = FindWindowW(nullptr, kCaption);
    box = form != nullptr ? FindOfClassInProcess(L"#32770", form, title) : nullptr;
    return box != nullptr;
  });
  if (box == nullptr) return Say(false, "no box");
  std::wstring text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(child, buffer, 1024);
    if (GetDlgCtrlID(child) != IDOK && buffer[0] != L'\0') text += buffer;
  }
  HWND ok = GetDlgItem(box, IDOK);
  RECT button{};
  GetWindowRect(ok, &button);
  BringToFront(box, kTimeout);
  ClickAt(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  const bool closed = PollUntil(kTimeout, [&] { return !IsWindow(box) || !IsWindowVisible(box); });
  return Say(closed, Utf8(text));
}

// With the driver's own window in front, a key pressed there; prints how many key-downs of it
// the driver's window got.
int KeyElsewhere(const Args& args) {
  Target();
  const WORD key = KeyCode(Utf8(Text(args, 0)));
  std::optional<KeyDowns> keyDowns = PressInOwnWindow({key});
  if (!keyDowns) return Say(false, "own window not in front");
  const int count = (*keyDowns)[key];
  return Say(count > 0, "own window key-downs " + std::to_string(count));
}

}  // namespace
}  // namespace driver

int wmain(int argc, wchar_t** argv) {
  using namespace driver;
  const std::map<std::wstring, int (*)(const Args&)> commands{
      {L"wait-window", WaitWindow},
      {L"wait-gone", WaitGone},
      {L"geometry", Geometry},
      {L"topmost", TopMost},
      {L"key", Key},
      {L"move-loop", MoveLoop},
      {L"drag", Drag},
      {L"bar", Bar},
      {L"watch-bar", WatchBar},
      {L"separator", Separator},
      {L"menu-bar", MenuBar},
      {L"menu", Menu},
      {L"pick", Pick},
      {L"close-box", CloseBox},
      {L"dismiss-box", DismissBox},
      {L"key-elsewhere", KeyElsewhere},
      {L"press", Press},
      {L"terminate", Terminate},
      {L"end-session", EndSession},
      {L"cover", Cover},
      {L"time-text", [](const Args& a) { return TextCheck(a, false); }},
      {L"key-text", [](const Args& a) { return TextCheck(a, true); }},
      {L"press-all", PressAll},
      {L"key-texts", KeyTexts},
      {L"no-box", NoBox},
      {L"keys-elsewhere", KeysElsewhere},
      {L"load-library", LoadByName},
      {L"open-menu", OpenMenu},
      {L"wait-box", WaitBox},
      {L"box-on-screen", BoxOnScreen},
      {L"send-close", SendClose},
      {L"hook-stall", HookStall},
      {L"manifest", Manifest},
      {L"dpi", DpiOf},
      {L"texts-whole", TextsWhole},
      {L"borders", Borders},
      {L"dpi-changed", DpiChanged},
  };
  // Coordinates in device pixels whatever the display's scale, as the program's own are.
  SetProcessDPIAware();
  if (argc < 2 || commands.count(argv[1]) == 0) {
    std::printf("usage: driver <command> [arguments]\n");
    return 2;
  }
  return commands.at(argv[1])(Args(argv + 2, argv + argc));
}
