// Ownership of the program's OS handles: one move-only owner, and guards for paired calls.
#pragma once

#include <windows.h>

#include <utility>

#include "platform/UniqueHandle.h"

namespace sorvane::win32 {

using UniqueModule = UniqueHandle<HMODULE, &FreeLibrary>;
using UniqueBitmap = UniqueHandle<HBITMAP, &DeleteObject>;
using UniqueFont = UniqueHandle<HFONT, &DeleteObject>;
using UniqueBrush = UniqueHandle<HBRUSH, &DeleteObject>;
using UniquePen = UniqueHandle<HPEN, &DeleteObject>;
using UniqueMemoryDc = UniqueHandle<HDC, &DeleteDC>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueRegion = UniqueHandle<HRGN, &DeleteObject>;
// A menu not yet attached to a window; SetMenu or CreateWindow hands it over (Release).
using UniqueMenu = UniqueHandle<HMENU, &DestroyMenu>;
// A window: its WM_NCDESTROY, which ends it by any way, lets go of the handle (Release).
using UniqueWindow = UniqueHandle<HWND, &DestroyWindow>;
// What the system allocated for the caller with LocalAlloc (FormatMessage's buffer).
using UniqueLocalMemory = UniqueHandle<HLOCAL, &LocalFree>;
// Files and mutexes. CreateFile fails with INVALID_HANDLE_VALUE, not null: its caller turns that
// into null before the handle is owned, since a cast to a handle cannot be a template argument.
using UniqueKernelObject = UniqueHandle<HANDLE, &CloseHandle>;
// A hook of this thread's messages, set with SetWindowsHookEx.
using UniqueHook = UniqueHandle<HHOOK, &UnhookWindowsHookEx>;
// FindFirstFile's search; it too fails with INVALID_HANDLE_VALUE, turned into null by its caller.
using UniqueFind = UniqueHandle<HANDLE, &FindClose>;

// A mutex and whether this thread waited it out: released when held, then closed, when the guard
// goes or is reset.
class HeldMutex {
 public:
  HeldMutex() = default;
  HeldMutex(const HeldMutex&) = delete;
  HeldMutex& operator=(const HeldMutex&) = delete;
  ~HeldMutex() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(mutex_); }
  bool Held() const { return held_; }
  // Owns `mutex` (null: none) and waits up to `waitMs` for it. An abandoned mutex is a copy that
  // ended without releasing it: the lock is this thread's all the same.
  bool Take(HANDLE mutex, DWORD waitMs) {
    Reset();
    mutex_.Reset(mutex);
    if (!mutex_) return false;
    const DWORD waited = WaitForSingleObject(mutex, waitMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return held_;
  }
  void Reset() {
    if (held_) (void)ReleaseMutex(mutex_.Get());
    held_ = false;
    mutex_.Reset();
  }

 private:
  UniqueKernelObject mutex_;
  bool held_ = false;
};

// GetDC and ReleaseDC: keeps the window the DC was taken from, since the release needs it.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_ != nullptr) (void)ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint and EndPaint.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window) { (void)BeginPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  ~PaintDc() { (void)EndPaint(window_, &paint_); }
  HDC Get() const { return paint_.hdc; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};

// SelectObject, and the old object put back when the guard goes.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() {
    if (old_ != nullptr && old_ != HGDI_ERROR) (void)SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace sorvane::win32
