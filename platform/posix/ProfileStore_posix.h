// The profile store of the Linux build: the settings file read and written by this program's own
// INI rules, in UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ProfileStore.h"

namespace sorvane {

class PosixProfileStore : public IProfileStore {
 public:
  PosixProfileStore() = default;
  PosixProfileStore(const PosixProfileStore&) = delete;
  PosixProfileStore& operator=(const PosixProfileStore&) = delete;
  ~PosixProfileStore() override;

  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  // A null section, key or file reads as absent; a null `def` is the empty text.
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override;
  // A null pointer does nothing (the Windows call would delete the key or section). A write
  // that would add lines of its own, or one that changes no byte, leaves the file untouched.
  // The first write takes a lock on the file's folder and keeps it until the store goes: two
  // copies closing at once then write their Window sections one after the other, whole.
  void WriteString(const char* section, const char* key, const char* value,
                   const char* file) override;

 private:
  void LockFolderOf(const std::string& file);

  int lock_ = -1;
  std::string lockedFolder_;
};

}  // namespace sorvane
