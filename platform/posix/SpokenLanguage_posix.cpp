// The screen reader's language from the environment.
#include "platform/posix/SpokenLanguage_posix.h"

#include <cstdlib>
#include <string>

namespace sorvane::posix {

SpokenLanguage SpokenLanguageOf(const std::function<const char*(const char*)>& variable) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = variable(name);
    if (value == nullptr || *value == '\0') continue;
    std::string languages(value);
    // The first entry of a list; an empty one is skipped, as the reader does.
    const std::size_t start = languages.find_first_not_of(':');
    if (start == std::string::npos) return SpokenLanguage::English;
    const std::string entry = languages.substr(start, languages.find(':', start) - start);
    const std::string code = entry.substr(0, entry.find_first_of("_.@"));
    return code == "ja" || code == "japanese" ? SpokenLanguage::Japanese : SpokenLanguage::English;
  }
  return SpokenLanguage::English;
}

SpokenLanguage SpokenLanguageOfEnvironment() {
  return SpokenLanguageOf([](const char* name) { return std::getenv(name); });
}

}  // namespace sorvane::posix
