// Driver sub-commands for the robustness runs; each prints what it saw and exits 0 when its
// check held.
#include "Robustness_win32.h"

#include <windows.h>

#include <cstdio>
#include <map>

#include "Input_win32.h"
#include "Rows_win32.h"

namespace driver {
namespace {

// The caption the built program gives its window, from the build's version.
constexpr const wchar_t* kCaption = SORVANE_E2E_CAPTION;
constexpr double kTimeout = 20;
constexpr int kRows = 12;

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

int Say(bool ok, const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  return ok ? 0 : 1;
}

HWND Target() {
  HWND window = nullptr;
  PollUntil(kTimeout, [&] { return (window = FindVisible(kCaption)) != nullptr; });
  return window;
}

// Key-downs the driver's own window got, by virtual-key code.
std::map<WPARAM, int> ownKeyDowns;

LRESULT CALLBACK OwnWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      ++ownKeyDowns[w];
      return 0;
    // Alt on its own would put the window into menu mode and keep the keys after it.
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

}  // namespace

int PressAll(const Args&) {
  HWND window = Target();
  if (window == nullptr) return Say(false, "no window");
  for (int row = 0; row < kRows; ++row) {
    // A row of 0 seconds shows its full bar only until the next tick, which may come right
    // after the press: then the key is pressed again.
    std::string bar;
    bool full = false;
    for (int attempt = 0; attempt < 5 && !full; ++attempt) {
      if (!BringToFront(window, kTimeout)) return Say(false, "window not in front");
      PressKey(static_cast<WORD>(VK_F1 + row));
      full = PollUntil(3, [&] { return (bar = BarState(window, row)) == "1-98"; });
    }
    if (!full) return Say(false, "F" + std::to_string(row + 1) + ": bar " + bar);
  }
  return Say(true, "all rows restarted");
}

int KeyTexts(const Args& args) {
  HWND window = Target();
  if (window == nullptr) return Say(false, "no window");
  for (std::size_t row = 0; row < args.size(); ++row) {
    std::string why;
    const int r = static_cast<int>(row);
    if (!PollUntil(kTimeout, [&] { return KeyTextShows(window, r, args[row], why); }))
      return Say(false, "row " + std::to_string(row) + " is not '" + Utf8(args[row]) + "': " + why);
  }
  return Say(true, "shows");
}

int NoBox(const Args&) {
  HWND window = FindWindowW(nullptr, kCaption);
  if (window == nullptr) return Say(false, "no window");
  HWND box = FindOfClassInProcess(L"#32770", window);
  if (box == nullptr) return Say(true, "none");
  std::wstring text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(child, buffer, 1024);
    text += buffer;
    text += L' ';
  }
  return Say(false, "box: " + Utf8(text));
}

int KeysElsewhere(const Args& args) {
  std::vector<WORD> keys;
  for (const std::wstring& name : args) {
    const WORD code = KeyCode(Utf8(name));
    if (code == 0) return Say(false, "unknown key " + Utf8(name));
    keys.push_back(code);
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = OwnWindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"SorvaneTestElsewhere";
  RegisterClassW(&windowClass);
  HWND own =
      CreateWindowExW(0, windowClass.lpszClassName, L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      600, 400, 240, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!BringToFront(own, kTimeout)) return Say(false, "own window not in front");
  for (WORD key : keys) PressKey(key);
  const bool all = PollUntil(kTimeout, [&] {
    for (WORD key : keys)
      if (ownKeyDowns[key] == 0) return false;
    return true;
  });
  // A second key-down of any of them, if one came, would follow at once.
  PollUntil(0.5, [] { return false; });
  DestroyWindow(own);
  std::string seen = "own window key-downs";
  for (std::size_t i = 0; i < keys.size(); ++i)
    seen += " " + Utf8(args[i]) + ":" + std::to_string(ownKeyDowns[keys[i]]);
  return Say(all, seen);
}

int LoadByName(const Args& args) {
  const std::wstring name = args.empty() ? L"" : args[0];
  HMODULE module = LoadLibraryW(name.c_str());
  if (module == nullptr) return Say(false, "not loaded, error " + std::to_string(GetLastError()));
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  FreeLibrary(module);
  return Say(true, Utf8(path));
}

}  // namespace driver
