// dlopen of libKeyHook.so and its two entry points.
#include "platform/posix/HookLibrary_posix.h"

#include <dlfcn.h>

#include <string>

#include "platform/posix/Utf8_posix.h"

namespace sorvane::posix {
namespace {

constexpr const char* kHookFile = "libKeyHook.so";
// The reason the warning box gives when the executable's folder is unknown: nothing is loaded
// from anywhere else, and the settings are left alone.
constexpr const wchar_t* kFolderUnknown =
    L"the program's folder is unknown.\nNo settings are read or saved, and nothing is looked for "
    L"in any other folder.";

std::wstring DlError() {
  const char* text = dlerror();
  return DecodeUtf8(text != nullptr ? text : "unknown error");
}

}  // namespace

HookLibrary::HookLibrary(const std::string& folder)
    : path_(folder.empty()  ? std::string()
            : folder == "/" ? folder + kHookFile
                            : folder + "/" + kHookFile) {}

HookLibrary::~HookLibrary() {
  // A library whose thread still runs stays loaded until the process ends.
  if (running_) (void)library_.Release();
}

bool HookLibrary::Load(std::wstring& error) {
  if (path_.empty()) {
    error = kFolderUnknown;
    return false;
  }
  // A full path: dlopen never searches for it.
  library_.Reset(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library_) {
    error = DlError();
    return false;
  }
  auto* setHook = reinterpret_cast<void (*)(unsigned long)>(dlsym(library_.Get(), "SetHook"));
  auto* freeHook = setHook != nullptr
                       ? reinterpret_cast<void (*)()>(dlsym(library_.Get(), "FreeHook"))
                       : nullptr;
  if (setHook == nullptr || freeHook == nullptr) {
    error = DlError();
    library_.Reset();
    return false;
  }
  setHook_ = setHook;
  freeHook_ = freeHook;
  return true;
}

std::wstring HookLibrary::Path() const {
  return path_.empty() ? DecodeUtf8(kHookFile) : DecodeUtf8(path_);
}

void HookLibrary::SetHook(NativeHandle window) {
  running_ = true;
  setHook_(static_cast<unsigned long>(window));
}

void HookLibrary::FreeHook() {
  freeHook_();
  running_ = false;
}

}  // namespace sorvane::posix
