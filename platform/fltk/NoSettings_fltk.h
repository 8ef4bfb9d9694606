// The settings store of a Linux program whose own folder is unknown.
#pragma once

#include <string>

#include "platform/posix/Utf8_posix.h"
#include "settings/ProfileStorePort.h"

namespace sorvane::fltk {

// No settings file is named, so none is touched: every read gives its default, every write is
// dropped.
class NoSettings : public IProfileStore {
 public:
  std::string ToNarrow(const std::wstring& text) override { return EncodePath(text); }
  std::wstring ToWide(const std::string& text) override { return DecodeUtf8(text); }
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override;
  void WriteString(const char*, const char*, const char*, const char*) override {}
};

}  // namespace sorvane::fltk
