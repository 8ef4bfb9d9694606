// Driver sub-commands for the robustness runs; each prints what it saw and exits 0 when its
// check held.
#include "Robustness_win32.h"

#include <windows.h>

#include <optional>

#include "Driver_win32.h"
#include "Input_win32.h"
#include "Rows_win32.h"

namespace driver {
namespace {

constexpr int kRows = 12;

}  // namespace

int PressAll(const Args&) {
  HWND window = Target();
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
  std::optional<KeyDowns> keyDowns = PressInOwnWindow(keys);
  if (!keyDowns) return Say(false, "own window not in front");
  bool all = true;
  std::string seen = "own window key-downs";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int count = (*keyDowns)[keys[i]];
    all = all && count > 0;
    seen += " " + Utf8(args[i]) + ":" + std::to_string(count);
  }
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
