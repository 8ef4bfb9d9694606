// KeyHook.dll, loaded by its full path from the executable's folder.
#include "platform/win32/HookLibrary_win32.h"

#include "platform/win32/Path_win32.h"
#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {
namespace {

constexpr const wchar_t* kLibraryName = L"KeyHook.dll";

// GetProcAddress gives a generic entry; going through a function type without parameters keeps
// the cast to the real type from being taken for a mistake.
template <typename Entry>
Entry Find(HMODULE module, const char* name) {
  return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

HookLibrary::HookLibrary(const std::wstring& folder) {
  path_ = folder;
  if (!path_.empty() && path_.back() != L'\\') path_ += L'\\';
  path_ += kLibraryName;
}

HookLibrary::~HookLibrary() {
  if (hooked_) FreeHook();
}

bool HookLibrary::Load(std::wstring& error) {
  // The full path and the altered search path: a KeyHook.dll anywhere else is never taken, and
  // what the library itself needs is looked up from its own folder. The long form, as the
  // settings file's, reaches a folder deeper than 260 characters too; the messages name the
  // plain path.
  const std::wstring systemPath = SystemPath(path_);
  UniqueModule module(LoadLibraryExW(systemPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) {
    error = ErrorText(GetLastError());
    return false;
  }
  const auto setHook = Find<SetHookEntry>(module.Get(), "SetHook");
  const auto freeHook =
      setHook != nullptr ? Find<FreeHookEntry>(module.Get(), "FreeHook") : nullptr;
  if (setHook == nullptr || freeHook == nullptr) {
    error = ErrorText(GetLastError());
    return false;
  }
  module_ = std::move(module);
  setHook_ = setHook;
  freeHook_ = freeHook;
  return true;
}

void HookLibrary::SetHook(NativeHandle window) {
  if (setHook_ == nullptr) return;
  setHook_(reinterpret_cast<HWND>(window));
  hooked_ = true;
}

void HookLibrary::FreeHook() {
  if (freeHook_ != nullptr) freeHook_();
  hooked_ = false;
}

}  // namespace sorvane::win32
