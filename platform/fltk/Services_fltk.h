// The program's facts, the screen, the warning box and the hook library on Linux.
#pragma once

#include <string>

#include "core/Ports.h"
#include "platform/fltk/UniqueHandle_fltk.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane::fltk {

class AppInfo : public IAppInfo {
 public:
  // Reads where the running executable lies (/proc/self/exe). When the system does not say,
  // the folder is unknown and Path, ExeName and Folder are empty.
  AppInfo();
  std::wstring Title() const override { return L"Sorvane"; }
  std::int16_t Major() const override;
  std::int16_t Minor() const override;
  std::wstring Path() const override { return path_; }
  std::wstring ExeName() const override { return exeName_; }
  wchar_t DirSeparator() const override { return L'/'; }
  // The executable's folder as the file system names it.
  const std::string& Folder() const { return folder_; }
  bool FolderKnown() const { return !folder_.empty(); }

 private:
  std::string folder_;
  std::wstring path_;
  std::wstring exeName_;
};

// The folder (without a trailing '/', except for "/") and the base name without its
// extension of an executable's absolute path.
void SplitExecutablePath(const std::string& full, std::string& folder, std::string& baseName);

class Screen : public IScreen {
 public:
  float WidthTwips() const override;
  bool MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                       std::int32_t cy) const override;
};

class WarningBox : public IMessageBox {
 public:
  // `dpi`: the desktop's scale, which the box's text and margins are drawn at.
  explicit WarningBox(int dpi) : dpi_(dpi) {}
  void Show(const std::wstring& text, int style, const std::wstring& caption) override;

 private:
  int dpi_;
};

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

}  // namespace sorvane::fltk
