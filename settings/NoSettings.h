// The settings store of a program whose own folder is unknown.
#pragma once

#include <cstdint>
#include <string>

#include "settings/ProfileStorePort.h"
#include "settings/SettingsFilesPort.h"

namespace sorvane {

// No settings file is named, so none is touched: every read gives its default, every write is
// dropped. Texts are converted as the system's settings files convert them.
class NoSettings : public IProfileStore {
 public:
  explicit NoSettings(ISettingsFiles& files) : files_(files) {}
  std::string ToNarrow(const std::wstring& text) override { return files_.ToNarrow(text); }
  std::wstring ToWide(const std::string& text) override { return files_.ToWide(text); }
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override;
  void WriteString(const char*, const char*, const char*, const char*) override {}

 private:
  ISettingsFiles& files_;
};

}  // namespace sorvane
