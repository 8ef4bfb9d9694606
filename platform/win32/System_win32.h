// The program's facts, the screen and the top-most placer on Windows.
#pragma once

#include <windows.h>

#include "core/Ports.h"

namespace sorvane::win32 {

// Title, version from the executable's own version resource, and where the executable lies.
class AppInfo final : public IAppInfo {
 public:
  AppInfo();
  std::wstring Title() const override;
  std::int16_t Major() const override { return major_; }
  std::int16_t Minor() const override { return minor_; }
  std::wstring Path() const override { return path_; }
  std::wstring ExeName() const override { return exeName_; }
  wchar_t DirSeparator() const override { return L'\\'; }

 private:
  std::int16_t major_ = 0, minor_ = 0;
  std::wstring path_, exeName_;
};

class Screen final : public IScreen {
 public:
  float WidthTwips() const override;
  bool MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                       std::int32_t cy) const override;
};

class TopMost final : public ITopMost {
 public:
  void SetWindowPos(NativeHandle window, std::intptr_t insertAfter, std::int32_t x, std::int32_t y,
                    std::int32_t cx, std::int32_t cy, std::uint32_t flags) override;
};

}  // namespace sorvane::win32
