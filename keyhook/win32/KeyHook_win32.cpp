// KeyHook.dll: hands F1..F12 to the Sorvane window while another program has the focus.
#include <windows.h>

namespace {

// All the library keeps: where the keys go and the hook that catches them.
HWND target = nullptr;
HHOOK hook = nullptr;

bool IsFunctionKey(DWORD vk) { return vk >= VK_F1 && vk <= VK_F12; }

LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data) noexcept {
  if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    // While the window has the focus its own key-down arrives anyway: posting it as well would
    // restart the row twice for one press.
    if (IsFunctionKey(key->vkCode) && target != nullptr && GetForegroundWindow() != target) {
      const LPARAM keyData = 1 | (static_cast<LPARAM>(key->scanCode & 0xFF) << 16) |
                             ((key->flags & LLKHF_EXTENDED) ? (1L << 24) : 0);
      (void)PostMessageW(target, WM_KEYDOWN, key->vkCode, keyData);
    }
  }
  return CallNextHookEx(hook, code, message, data);
}

}  // namespace

extern "C" {

// The library's entry point in place of the C runtime's: the library keeps no state that needs
// constructing and calls nothing of the runtime, so loading it needs no start-up code.
BOOL WINAPI KeyHookEntry(HINSTANCE, DWORD, LPVOID) noexcept { return TRUE; }

void __stdcall SetHook(HWND window) noexcept {
  if (hook != nullptr) return;
  HMODULE self = nullptr;
  // The library's own handle, found from the hook procedure's address; the reference count
  // stays as it is.
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&KeyboardProc), &self))
    return;
  target = window;
  hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, self, 0);
  if (hook == nullptr) target = nullptr;
}

void __stdcall FreeHook() noexcept {
  if (hook != nullptr) (void)UnhookWindowsHookEx(hook);
  hook = nullptr;
  target = nullptr;
}

}  // extern "C"
