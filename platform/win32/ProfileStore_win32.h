// The settings store of the Windows build: the settings file read and written by this program's
// own INI rules, texts in the ANSI code page.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ProfileStore.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

class ProfileStore final : public IProfileStore {
 public:
  ProfileStore() = default;
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;
  ~ProfileStore() override;

  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  // A null section, key or file reads as absent; a null `def` is the empty text.
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override;
  // A null pointer does nothing (the system's profile call would delete the key or section). A
  // write that would add lines of its own, or one that changes no byte, leaves the file untouched,
  // as does a file marked read-only. The first write takes a mutex named after the file and keeps
  // it until the store goes: two copies closing at once write their Window sections one after the
  // other, whole.
  void WriteString(const char* section, const char* key, const char* value,
                   const char* file) override;

 private:
  void LockSettingsOf(const char* file);

  UniqueKernelObject lock_;
  bool lockHeld_ = false;
  std::string lockedFile_;
};

}  // namespace sorvane::win32
