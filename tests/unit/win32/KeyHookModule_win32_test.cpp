// When KeyHook.dll asks for its hook again without a module handle: only for Wine's refusal of a
// module from a folder deeper than MAX_PATH characters, never for any other refusal.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "keyhook/win32/KeyHook_win32.h"

namespace {

using keyhook::IsLongModulePathRefusal;

TEST(KeyHookModuleWin32, TheLongModulePathRefusalIsKnownByItsErrorAndPath) {
  struct Case {
    DWORD error;
    DWORD pathLength;  // as GetModuleFileNameW gives it into MAX_PATH characters
    bool again;
  } cases[] = {
      {ERROR_INVALID_PARAMETER, MAX_PATH, true},  // the path cut short: Wine's refusal
      {ERROR_INVALID_PARAMETER, MAX_PATH - 1, false}, {ERROR_INVALID_PARAMETER, 40, false},
      {ERROR_HOOK_NEEDS_HMOD, MAX_PATH, false},       {ERROR_ACCESS_DENIED, MAX_PATH, false},
      {ERROR_NOT_ENOUGH_MEMORY, MAX_PATH, false},     {ERROR_SUCCESS, MAX_PATH, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsLongModulePathRefusal(c.error, c.pathLength), c.again)
        << c.error << ", " << c.pathLength;
}

LRESULT CALLBACK PassOn(int code, WPARAM w, LPARAM l) {
  return CallNextHookEx(nullptr, code, w, l);
}

// A folder deeper than MAX_PATH in the temporary folder, in the long form; removed with the copy
// of this program it holds.
class DeepFolder {
 public:
  DeepFolder() {
    wchar_t base[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, base);
    path_ = L"\\\\?\\" + std::wstring(base, length);
    if (path_.back() == L'\\') path_.pop_back();
    path_ += L"\\sorvane-deep-" + std::to_wstring(GetCurrentProcessId());
    made_.push_back(path_);
    (void)CreateDirectoryW(path_.c_str(), nullptr);
    for (int level = 0; level < 4; ++level) {
      path_ += L"\\" + std::wstring(70, static_cast<wchar_t>(L'a' + level));
      made_.push_back(path_);
      (void)CreateDirectoryW(path_.c_str(), nullptr);
    }
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;
  ~DeepFolder() {
    if (!file_.empty()) (void)DeleteFileW(file_.c_str());
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) (void)RemoveDirectoryW(it->c_str());
  }
  // A copy of this program in the folder; empty when it could not be made.
  std::wstring CopyOfThisProgram() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    file_ = path_ + L"\\copy.exe";
    return CopyFileW(self, file_.c_str(), FALSE) ? file_ : L"";
  }

 private:
  std::wstring path_;
  std::wstring file_;
  std::vector<std::wstring> made_;
};

// Every hook asked for, and with which module: refused with `error` whenever a module is given.
struct Refusing {
  DWORD error;
  std::vector<HMODULE> asked;
  HHOOK operator()(HMODULE module) {
    asked.push_back(module);
    if (module != nullptr) {
      SetLastError(error);
      return nullptr;
    }
    return SetWindowsHookExW(WH_KEYBOARD_LL, PassOn, nullptr, 0);
  }
};

// The hook as the library asks for it, against the system it is for: a module from a deep folder
// is refused, and then, and only for that refusal, the hook is asked for without a module and
// taken; any other refusal is the end of it, and a module from a short path is taken at once. A
// system that takes the module from a deep folder (real Windows documents no such limit) has
// nothing to try again.
TEST(KeyHookModuleWin32, OnlyTheRefusalOfADeepModuleIsAskedForAgainWithoutOne) {
  DeepFolder folder;
  const std::wstring copy = folder.CopyOfThisProgram();
  ASSERT_FALSE(copy.empty());
  HMODULE deep = LoadLibraryExW(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(deep, nullptr) << GetLastError();
  HMODULE own = GetModuleHandleW(nullptr);
  std::vector<HMODULE> asked;
  auto set = [&asked](HMODULE module) {
    asked.push_back(module);
    return SetWindowsHookExW(WH_KEYBOARD_LL, PassOn, module, 0);
  };

  HHOOK hook = keyhook::HookOfModule(own, set);
  EXPECT_NE(hook, nullptr) << GetLastError();
  EXPECT_EQ(asked, std::vector<HMODULE>{own});
  if (hook != nullptr) (void)UnhookWindowsHookEx(hook);

  asked.clear();
  hook = keyhook::HookOfModule(deep, set);
  EXPECT_NE(hook, nullptr) << GetLastError();
  if (hook != nullptr) (void)UnhookWindowsHookEx(hook);
  if (asked == std::vector<HMODULE>{deep}) {
    (void)FreeLibrary(deep);
    GTEST_SKIP() << "this system takes a module from a deep folder";
  }
  EXPECT_EQ(asked, (std::vector<HMODULE>{deep, nullptr}));

  // Refused otherwise, the same deep module is not asked for again, nor a module from a short
  // path refused as Wine refuses a deep one.
  for (HMODULE module : {deep, own}) {
    for (DWORD error : {ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER}) {
      if (module == deep && error == ERROR_INVALID_PARAMETER) continue;
      Refusing refusing{error, {}};
      EXPECT_EQ(keyhook::HookOfModule(module, std::ref(refusing)), nullptr);
      EXPECT_EQ(refusing.asked, std::vector<HMODULE>{module}) << error;
    }
  }
  (void)FreeLibrary(deep);
}

}  // namespace
