// libKeyHook.so, loaded by its full path from the executable's folder.
#pragma once

#include <string>

#include "core/Ports.h"
#include "platform/posix/UniqueHandle_posix.h"

namespace sorvane::posix {

class HookLibrary : public IHookLibrary {
 public:
  // libKeyHook.so in `folder`; with an empty folder (the executable's is unknown) nothing is
  // loaded, and the failure says why.
  explicit HookLibrary(const std::string& folder);
  ~HookLibrary() override;
  HookLibrary(const HookLibrary&) = delete;
  HookLibrary& operator=(const HookLibrary&) = delete;

  bool Load(std::wstring& error) override;
  std::wstring Path() const override;
  bool Loaded() const override { return setHook_ != nullptr; }
  void SetHook(NativeHandle window) override;
  void FreeHook() override;

 private:
  std::string path_;
  UniqueLibrary library_;
  void (*setHook_)(unsigned long) = nullptr;
  void (*freeHook_)() = nullptr;
  bool running_ = false;  // between SetHook and FreeHook its thread runs inside the library
};

}  // namespace sorvane::posix
