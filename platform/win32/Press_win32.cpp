// The registered message through which `Sorvane.exe --press N` reaches the running window.
#include "platform/win32/Press_win32.h"

#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

namespace {

// A full path, longer than MAX_PATH where the system allows it.
constexpr DWORD kPathChars = 32768;

// The full path of the process's image; empty when it cannot be read.
std::wstring ImageOf(DWORD processId) {
  UniqueKernelObject process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  std::wstring path(kPathChars, L'\0');
  DWORD size = kPathChars;
  if (QueryFullProcessImageNameW(process.Get(), 0, path.data(), &size) == 0) return {};
  path.resize(size);
  return path;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                            static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

UINT PressMessage() {
  static const UINT message = RegisterWindowMessageW(L"Sorvane.PressFunctionKey");
  return message;
}

int SendPress(int n) {
  const UINT message = PressMessage();
  if (message == 0) return 1;
  const std::wstring self = ImageOf(GetCurrentProcessId());
  if (self.empty()) return 1;
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, kFormClassName, nullptr)) != nullptr) {
    DWORD processId = 0;
    (void)GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId() || !SamePath(ImageOf(processId), self)) continue;
    if (PostMessageW(window, message, static_cast<WPARAM>(n), 0) != 0) return 0;
  }
  return 1;
}

MonotonicClock::MonotonicClock() {
  LARGE_INTEGER frequency{};
  if (QueryPerformanceFrequency(&frequency) != 0 && frequency.QuadPart > 0)
    frequency_ = frequency.QuadPart;
}

std::int64_t MonotonicClock::Now() const {
  LARGE_INTEGER count{};
  (void)QueryPerformanceCounter(&count);
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const LONGLONG seconds = count.QuadPart / frequency_;
  const LONGLONG rest = count.QuadPart % frequency_;
  return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency_;
}

}  // namespace sorvane::win32
