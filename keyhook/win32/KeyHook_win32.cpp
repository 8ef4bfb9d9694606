// KeyHook.dll: hands F1..F12 to the Sorvane window while another program has the focus.
#include "keyhook/win32/KeyHook_win32.h"

#include <windows.h>

// Windows removes a low-level hook without a word when its procedure keeps the system waiting
// longer than LowLevelHooksTimeout, and the procedure runs on the thread that set the hook. So
// the hook is set and served by a thread of the library's own that does nothing else: nothing
// the window's thread does (paging after a long idle, a slow disk while closing) can cost the
// keys. A hook dropped all the same gives no notice either, so the thread sets it afresh at a
// calm interval. The interval counts on through sleep and hibernation, so after a resume that
// came later than the next renewal was due, the hook is renewed at once; after an unlock or a
// short sleep, within the interval.
namespace {

constexpr UINT kRenewMs = 60 * 1000;

// Set before the hook thread starts and cleared after it has ended; the thread only reads them.
HINSTANCE self = nullptr;
HWND target = nullptr;
DWORD targetThread = 0;  // the window's thread
HANDLE thread = nullptr;
DWORD threadId = 0;
HANDLE ready = nullptr;  // set by the thread once its hook is in place
// Touched by the hook thread alone.
HHOOK hook = nullptr;

bool IsFunctionKey(DWORD vk) { return vk >= VK_F1 && vk <= VK_F12; }

// The window's thread in the move loop (GUI_INMOVESIZE), where the loop keeps the key-down for
// itself and the window never sees it.
bool TargetInMoveLoop() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(targetThread, &info) && (info.flags & GUI_INMOVESIZE) != 0;
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM data) noexcept {
  if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    // While the window has the focus its own key-down arrives anyway: posting it as well would
    // restart the row twice for one press. A menu's loop hands it on too (the window's message
    // filter takes it there); a move's keeps a plain key-down for itself and dispatches only a
    // system one (F10, or a key with Alt), which so reaches the window as at any other time.
    if (IsFunctionKey(key->vkCode)) {
      if (GetForegroundWindow() != target) {
        const LPARAM keyData = 1 | (static_cast<LPARAM>(key->scanCode & 0xFF) << 16) |
                               ((key->flags & LLKHF_EXTENDED) ? (1L << 24) : 0);
        (void)PostMessageW(target, WM_KEYDOWN, key->vkCode, keyData);
      } else if (message == WM_KEYDOWN && TargetInMoveLoop()) {
        (void)PostMessageW(target, keyhook::kMoveLoopKey, key->vkCode, 0);
      }
    }
  }
  return CallNextHookEx(hook, code, message, data);
}

// A low-level hook is called on the thread that set it and never loaded into another process, so
// the module only says where the procedure lies; a global hook is documented to need it, and it
// is this library's own. Wine keeps the module's path in a buffer of MAX_PATH characters and
// refuses a module from a deeper folder before it looks at the hook's kind; it ignores the module
// of a low-level hook, and takes the hook without one. Only that refusal is tried again so.
HHOOK NewHook() {
  return keyhook::HookOfModule(self, [](HMODULE module) {
    return SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, module, 0);
  });
}

// The new hook is set before the old one goes, so no key falls between them; a key cannot
// reach either meanwhile, since both are served by this thread, which is busy here: no key ever
// passes through both.
void RenewHook() {
  const HHOOK fresh = NewHook();
  if (fresh == nullptr) return;
  const HHOOK old = hook;
  hook = fresh;
  (void)UnhookWindowsHookEx(old);
}

DWORD WINAPI HookThread(LPVOID) noexcept {
  // The first user32 calls give the thread the message queue that FreeHook posts the end to.
  // The timer is the thread's own and dies with it.
  hook = NewHook();
  if (hook != nullptr) (void)SetTimer(nullptr, 0, kRenewMs, nullptr);
  (void)SetEvent(ready);
  if (hook == nullptr) return 0;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0)
    if (message.message == WM_TIMER) RenewHook();
  (void)UnhookWindowsHookEx(hook);
  hook = nullptr;
  return 0;
}

}  // namespace

extern "C" {

// The library's entry point in place of the C runtime's: the library keeps no state that needs
// constructing and calls nothing of the runtime, so loading it needs no start-up code.
BOOL WINAPI KeyHookEntry(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

void __stdcall SetHook(HWND window) noexcept {
  if (thread != nullptr) return;
  ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ready == nullptr) return;
  target = window;
  targetThread = GetWindowThreadProcessId(window, nullptr);
  thread = CreateThread(nullptr, 0, HookThread, nullptr, 0, &threadId);
  // Keys typed once SetHook has returned are caught.
  if (thread != nullptr) (void)WaitForSingleObject(ready, INFINITE);
  (void)CloseHandle(ready);
  ready = nullptr;
}

// Ends the hook thread, which unhooks on its way out; its code stays loaded until it has.
void __stdcall FreeHook() noexcept {
  if (thread == nullptr) return;
  (void)PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  (void)WaitForSingleObject(thread, INFINITE);
  (void)CloseHandle(thread);
  thread = nullptr;
  threadId = 0;
  target = nullptr;
  targetThread = 0;
}

}  // extern "C"
