// The text of a message box broken into lines that fit the screen it shows on.
#include "platform/win32/MessageText_win32.h"

#include "core/DisplayScale.h"
#include "core/LineBreak.h"
#include "platform/win32/Dpi_win32.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {
namespace {

// A line's width in the font selected into a DC.
class DcLineFit final : public ILineFit {
 public:
  DcLineFit(HDC dc, int limit) : dc_(dc), limit_(limit) {}
  bool Fits(const wchar_t* line, std::size_t length) const override {
    SIZE size{};
    return !GetTextExtentPoint32W(dc_, line, static_cast<int>(length), &size) || size.cx <= limit_;
  }

 private:
  HDC dc_;
  int limit_;
};

}  // namespace

std::wstring FitMessageText(HWND owner, const std::wstring& text) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const HMONITOR nearest = owner != nullptr ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                            : MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoW(nearest, &monitor)) return text;
  const int dpi = owner != nullptr ? WindowDpi(owner) : SystemDpi();
  const int workWidth = static_cast<int>(monitor.rcWork.right - monitor.rcWork.left);
  const int limit = WarningTextWidth(workWidth, dpi);
  UniqueFont own;
  const WindowDc screen(nullptr);
  const Selected font(screen.Get(), MessageFontAt(dpi, own));
  return BreakLines(text, DcLineFit(screen.Get(), limit));
}

void ShowMessageBox(HWND owner, const std::wstring& text, const wchar_t* caption,
                    UINT style) noexcept {
  // Also the box of a failure, shown from inside the window procedure: when even the fitting
  // fails, the text goes in as it is.
  try {
    (void)MessageBoxW(owner, FitMessageText(owner, text).c_str(), caption, style);
  } catch (...) {
    (void)MessageBoxW(owner, text.c_str(), caption, style);
  }
}

}  // namespace sorvane::win32
