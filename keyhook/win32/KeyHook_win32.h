// What KeyHook.dll and the program agree on beyond its two entries, and the one rule of its hook
// that is worth a test of its own.
#pragma once

#include <windows.h>

namespace keyhook {

// F1..F12 typed while the window's thread runs the move loop of the window (its title bar
// dragged, or the keyboard move of its system menu). That loop takes every plain key-down for
// itself, so such a key is handed over as this message, which the loop dispatches: wParam is
// the virtual-key code.
constexpr UINT kMoveLoopKey = WM_APP + 0x4B;

// Whether a hook refused with the module handle is Wine's refusal of a module whose path does
// not fit its buffer of MAX_PATH characters (it checks that before it looks at the hook's kind):
// the error ERROR_INVALID_PARAMETER, and the module's path, as GetModuleFileNameW gives it into
// MAX_PATH characters, cut short. Only then is the hook asked for again without a module, which
// Wine takes for a low-level hook; every other refusal stands.
constexpr bool IsLongModulePathRefusal(DWORD error, DWORD pathLength) {
  return error == ERROR_INVALID_PARAMETER && pathLength >= MAX_PATH;
}

// The hook `set(module)` gives with the module handle; should that be refused, what `set(nullptr)`
// gives only when the refusal is the one above, and nothing otherwise.
template <typename Set>
HHOOK HookOfModule(HMODULE module, Set set) {
  const HHOOK hook = set(module);
  if (hook != nullptr) return hook;
  const DWORD error = GetLastError();
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return IsLongModulePathRefusal(error, length) ? set(nullptr) : nullptr;
}

}  // namespace keyhook
