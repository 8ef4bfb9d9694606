// The settings store of the Windows build: the system's profile calls in the ANSI code page.
#pragma once

#include "platform/ProfileStore.h"

namespace sorvane::win32 {

class ProfileStore final : public IProfileStore {
 public:
  std::string ToNarrow(const std::wstring& text) override;
  std::wstring ToWide(const std::string& text) override;
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override;
  void WriteString(const char* section, const char* key, const char* value,
                   const char* file) override;
};

}  // namespace sorvane::win32
