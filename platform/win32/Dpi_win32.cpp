// The display scale of the window on Win32: its DPI, and the message font drawn at it.
#include "platform/win32/Dpi_win32.h"

#include "core/DisplayScale.h"

namespace sorvane::win32 {

int SystemDpi() {
  const WindowDc screen(nullptr);
  return layout::UsableDpi(GetDeviceCaps(screen.Get(), LOGPIXELSX));
}

int WindowDpi(HWND window) {
  // GetDpiForWindow came with Windows 10 1607; the program also runs on the systems before it.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")));
  if (getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return layout::UsableDpi(dpi);
  }
  return SystemDpi();
}

// The system's metrics give the font at the system's DPI whatever monitor the window is on;
// its height scales from there. One call fewer to load than SystemParametersInfoForDpi, with
// the same height wherever that call exists, and the same font wherever it does not.
HFONT MessageFontAt(int dpi, UniqueFont& own) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    const int systemDpi = SystemDpi();
    if (dpi != systemDpi) {
      // As MulDiv scales, without its import: to the nearest, a half away from zero.
      const long long scaled = static_cast<long long>(metrics.lfMessageFont.lfHeight) * dpi;
      metrics.lfMessageFont.lfHeight =
          static_cast<LONG>((scaled + (scaled < 0 ? -systemDpi : systemDpi) / 2) / systemDpi);
    }
    own.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
    if (own) return own.Get();
  }
  own.Reset();
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace sorvane::win32
