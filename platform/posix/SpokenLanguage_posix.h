// The language a screen reader on this desktop speaks its own words in, found as the reader finds
// it: GNU gettext's variables, as Python's gettext reads them.
#pragma once

#include <functional>

#include "core/AccessibleRows.h"

namespace sorvane::posix {

// The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not empty names the
// language: its first entry, where LANGUAGE lists several ("ja:en"). LANGUAGE counts under the
// C locale too, as it does for the reader. Japanese for "ja" ("ja_JP.UTF-8", "ja_JP@x"), English
// for every other language and for "C". `variable` gives a variable's value, null when unset.
SpokenLanguage SpokenLanguageOf(const std::function<const char*(const char*)>& variable);
// The same of the program's environment.
SpokenLanguage SpokenLanguageOfEnvironment();

}  // namespace sorvane::posix
