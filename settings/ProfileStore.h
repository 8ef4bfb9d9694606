// The settings store: the settings file read and written by this program's own INI rules, over
// the file operations of the system it runs on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ProfileStore.h"
#include "settings/SettingsFiles.h"

namespace sorvane {

class ProfileStore : public IProfileStore {
 public:
  // `files` must outlive the store.
  explicit ProfileStore(ISettingsFiles& files) : files_(files) {}
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  // A null section, key or file reads as absent; a null `def` is the empty text.
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override;
  // A null pointer does nothing (the system's profile call would delete the key or section). A
  // write that would add lines of its own, or one that changes no byte, leaves the file
  // untouched, as does a file that could not be read or may not be replaced. The first write
  // takes the lock for the file and keeps it while the file layer lives: two copies closing at
  // once write their Window sections one after the other, whole.
  void WriteString(const char* section, const char* key, const char* value,
                   const char* file) override;

 private:
  ISettingsFiles& files_;
};

}  // namespace sorvane
