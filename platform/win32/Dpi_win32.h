// The display scale of the window on Win32: its DPI, and the message font drawn at it.
#pragma once

#include <windows.h>

#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

// The DPI the system draws the screen at: the one the system's metrics and fonts are given in.
int SystemDpi();
// The DPI of the monitor the window stands on, as the system reports it to this program; the
// system's DPI where the system has no DPI of its own for each window.
int WindowDpi(HWND window);
// The system's message font at `dpi`; the stock font when there is none.
HFONT MessageFontAt(int dpi, UniqueFont& own);

}  // namespace sorvane::win32
