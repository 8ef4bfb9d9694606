// How the driver finds windows and acts on them: real key presses and mouse clicks.
#include "Input_win32.h"

#include <utility>
#include <vector>

namespace driver {

bool PollUntil(double seconds, const std::function<bool()>& done) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

HWND FindVisible(const std::wstring& caption) {
  HWND window = FindWindowW(nullptr, caption.c_str());
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

namespace {

struct ClassSearch {
  const wchar_t* className;
  DWORD process;
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ClassSearch*>(data);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (lstrcmpW(name, search->className) != 0 || process != search->process ||
      !IsWindowVisible(window))
    return TRUE;
  if (!search->caption->empty()) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (*search->caption != text) return TRUE;
  }
  search->found = window;
  return FALSE;
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

}  // namespace

HWND FindOfClassInProcess(const wchar_t* className, HWND sameProcessAs,
                          const std::wstring& caption) {
  ClassSearch search{className, 0, &caption, nullptr};
  GetWindowThreadProcessId(sameProcessAs, &search.process);
  EnumWindows(MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool BringToFront(HWND window, double seconds) {
  return PollUntil(seconds, [&] {
    if (GetForegroundWindow() == window) return true;
    SetForegroundWindow(window);
    return false;
  });
}

WORD KeyCode(const std::string& name) {
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 24) return static_cast<WORD>(VK_F1 + n - 1);
  }
  static const std::pair<const char*, WORD> kNamed[] = {
      {"Escape", VK_ESCAPE},   {"Enter", VK_RETURN}, {"Space", VK_SPACE},   {"Tab", VK_TAB},
      {"Back", VK_BACK},       {"Left", VK_LEFT},    {"Delete", VK_DELETE}, {"Shift", VK_SHIFT},
      {"Control", VK_CONTROL}, {"Alt", VK_MENU},     {"LWin", VK_LWIN}};
  for (const auto& [known, code] : kNamed)
    if (name == known) return code;
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<WORD>(name[0]);
  return 0;
}

void PressKey(WORD key, WORD modifier) {
  std::vector<INPUT> inputs;
  if (modifier != 0) inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  if (modifier != 0) inputs.push_back(KeyInput(modifier, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickAt(POINT screen) {
  // A real move first: a button press where the pointer already rests would reach a menu bar
  // without the motion that tells it where the pointer is.
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  auto move = [&](int x, int y) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((x * 65535LL + width / 2) / (width - 1));
    input.mi.dy = static_cast<LONG>((y * 65535LL + height / 2) / (height - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
  };
  move(screen.x + 3, screen.y + 1);
  move(screen.x, screen.y);
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace driver
