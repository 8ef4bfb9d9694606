// Which language the rows are named in, from the variables a screen reader picks its own
// language by.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/posix/SpokenLanguage_posix.h"

using sorvane::SpokenLanguage;
using sorvane::posix::SpokenLanguageOf;

TEST(SpokenLanguage, TheFirstVariableSetNamesIt_LanguageFirstAndItsFirstEntry) {
  constexpr SpokenLanguage en = SpokenLanguage::English, ja = SpokenLanguage::Japanese;
  struct Case {
    std::map<std::string, std::string> variables;
    SpokenLanguage wanted;
  } cases[] = {
      {{}, en},
      {{{"LANG", "ja_JP.UTF-8"}}, ja},
      {{{"LANG", "ja_JP.eucJP"}}, ja},
      {{{"LANG", "ja"}}, ja},
      {{{"LANG", "C.UTF-8"}}, en},
      {{{"LANG", "jv_ID.UTF-8"}}, en},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, ja},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "C"}}, en},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, en},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "C"}}, ja},
      {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, ja},
      {{{"LANGUAGE", "ja:en"}, {"LANG", "en_GB.UTF-8"}}, ja},
      {{{"LANGUAGE", "en_US:ja"}, {"LANG", "ja_JP.UTF-8"}}, en},
      {{{"LANGUAGE", ":ja_JP"}}, ja},
      {{{"LANGUAGE", "ja"}, {"LC_ALL", "C"}}, ja},
      {{{"LANGUAGE", ""}, {"LC_ALL", "ja_JP@x"}}, ja},
      {{{"LANGUAGE", ":"}, {"LANG", "ja_JP.UTF-8"}}, en},
  };
  for (const Case& c : cases) {
    const SpokenLanguage language = SpokenLanguageOf([&c](const char* name) -> const char* {
      const auto found = c.variables.find(name);
      return found != c.variables.end() ? found->second.c_str() : nullptr;
    });
    std::string told;
    for (const auto& [name, value] : c.variables) told += name + "=" + value + " ";
    EXPECT_EQ(language, c.wanted) << told;
  }
}
