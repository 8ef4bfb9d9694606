// KeyHook.dll, loaded by its full path from the executable's folder.
#pragma once

#include <windows.h>

#include "core/Ports.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

class HookLibrary final : public IHookLibrary {
 public:
  // The library of this name in the folder of the running executable.
  explicit HookLibrary(const std::wstring& folder);
  HookLibrary(const HookLibrary&) = delete;
  HookLibrary& operator=(const HookLibrary&) = delete;
  // A hook still set goes before its library does.
  ~HookLibrary();
  bool Load(std::wstring& error) override;
  std::wstring Path() const override { return path_; }
  bool Loaded() const override { return setHook_ != nullptr; }
  void SetHook(NativeHandle window) override;
  void FreeHook() override;

 private:
  using SetHookEntry = void(__stdcall*)(HWND);
  using FreeHookEntry = void(__stdcall*)();

  std::wstring path_;
  UniqueModule module_;
  SetHookEntry setHook_ = nullptr;
  FreeHookEntry freeHook_ = nullptr;
  bool hooked_ = false;
};

}  // namespace sorvane::win32
