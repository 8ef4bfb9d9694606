// The settings store of a program whose own folder is unknown: defaults only.
#include "settings/NoSettings.h"

#include "settings/IniText.h"

namespace sorvane {

void NoSettings::GetString(const char*, const char*, const char* def, char* buffer,
                           std::uint32_t size, const char*) {
  IniCopyText(def != nullptr ? def : "", buffer, size);
}

}  // namespace sorvane
