// The program's facts, the screen and the top-most placer on Windows.
#include "platform/win32/System_win32.h"

#include <cstring>

#include "core/Layout.h"
#include "platform/win32/Failure_win32.h"
#include "platform/win32/Path_win32.h"
#include "platform/win32/ProgramInfo_win32.h"
#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {
namespace {

// The fixed part of the version resource, found after its key "VS_VERSION_INFO" on a 32-bit
// boundary.
VS_FIXEDFILEINFO FixedVersionInfo() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
  const auto* data = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  const DWORD size = found != nullptr ? SizeofResource(nullptr, found) : 0;
  constexpr std::size_t kHeader = 3 * sizeof(WORD);
  constexpr std::size_t kKeyChars = sizeof("VS_VERSION_INFO");
  constexpr std::size_t kValueAt = (kHeader + kKeyChars * sizeof(WCHAR) + 3) & ~std::size_t{3};
  VS_FIXEDFILEINFO info{};
  if (data == nullptr || size < kValueAt + sizeof info)
    throw Failure("The program's version information is missing.");
  std::memcpy(&info, data + kValueAt, sizeof info);
  if (info.dwSignature != 0xFEEF04BD)
    throw Failure("The program's version information is damaged.");
  return info;
}

std::wstring FileNameOf(const std::wstring& fullPath) {
  const std::size_t slash = fullPath.find_last_of(L"\\/");
  return slash == std::wstring::npos ? fullPath : fullPath.substr(slash + 1);
}

}  // namespace

AppInfo::AppInfo() {
  const VS_FIXEDFILEINFO version = FixedVersionInfo();
  major_ = static_cast<std::int16_t>(HIWORD(version.dwFileVersionMS));
  minor_ = static_cast<std::int16_t>(LOWORD(version.dwFileVersionMS));
  const std::wstring exe = ExecutablePath();
  path_ = FolderOf(exe);
  const std::wstring file = FileNameOf(exe);
  exeName_ = file.substr(0, file.find_last_of(L'.'));
}

std::wstring AppInfo::Title() const { return kProgramTitle; }

float Screen::WidthTwips() const { return layout::PixelsToTwips(GetSystemMetrics(SM_CXSCREEN)); }

bool Screen::MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                             std::int32_t cy) const {
  const RECT frame{x, y, x + cx, y + cy};
  return MonitorFromRect(&frame, MONITOR_DEFAULTTONULL) != nullptr;
}

void TopMost::SetWindowPos(NativeHandle window, std::intptr_t insertAfter, std::int32_t x,
                           std::int32_t y, std::int32_t cx, std::int32_t cy, std::uint32_t flags) {
  (void)::SetWindowPos(reinterpret_cast<HWND>(window), reinterpret_cast<HWND>(insertAfter), x, y,
                       cx, cy, flags);
}

}  // namespace sorvane::win32
