// What every driver sub-command shares: the window it acts on, how long it waits, how it
// reports, and a window of its own to press keys in.
#include "Driver_win32.h"

#include <cstdio>
#include <cstdlib>

#include "Input_win32.h"

namespace driver {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

int Say(bool ok, const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  return ok ? 0 : 1;
}

bool EndSessionOf(HWND window) {
  // The flag is the top bit of the message's signed parameter.
  const LPARAM logOff = static_cast<LPARAM>(ENDSESSION_LOGOFF);
  DWORD_PTR mayEnd = 0, ignored = 0;
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, logOff, SMTO_ABORTIFHUNG, 10000, &mayEnd);
  if (mayEnd == 0) return false;
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, logOff, SMTO_ABORTIFHUNG, 10000, &ignored);
  return true;
}

HWND Target() {
  HWND window = nullptr;
  PollUntil(kTimeout, [&] { return (window = FindVisible(kCaption)) != nullptr; });
  if (window == nullptr) {
    std::printf("no visible window \"%s\"\n", Utf8(kCaption).c_str());
    std::exit(2);
  }
  return window;
}

namespace {

KeyDowns ownKeyDowns;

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

std::optional<KeyDowns> PressInOwnWindow(const std::vector<WORD>& keys) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = OwnWindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"SorvaneTestElsewhere";
  RegisterClassW(&windowClass);
  HWND own =
      CreateWindowExW(0, windowClass.lpszClassName, L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      600, 400, 240, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!BringToFront(own, kTimeout)) {
    DestroyWindow(own);
    return std::nullopt;
  }
  for (WORD key : keys) PressKey(key);
  PollUntil(kTimeout, [&] {
    for (WORD key : keys)
      if (ownKeyDowns[key] == 0) return false;
    return true;
  });
  // A second key-down of any of them, if one came, would follow at once.
  PollUntil(0.5, [] { return false; });
  DestroyWindow(own);
  return ownKeyDowns;
}

}  // namespace driver
