// The settings store of a Linux program whose own folder is unknown: defaults only.
#include "platform/fltk/NoSettings_fltk.h"

#include "settings/IniText.h"

namespace sorvane::fltk {

void NoSettings::GetString(const char*, const char*, const char* def, char* buffer,
                           std::uint32_t size, const char*) {
  IniCopyText(def != nullptr ? def : "", buffer, size);
}

}  // namespace sorvane::fltk
