// The settings module: where the settings file lives, and one value read or written.
#pragma once

#include <string>

#include "core/Ports.h"
#include "settings/ProfileStorePort.h"

namespace Mod_IniFile {

// Full path of the settings file; empty until InitIniPath has run.
extern std::wstring IniPath;

// Builds IniPath: the executable's directory, one separator, its base name and ".ini".
void InitIniPath();

// The value of Key in Section (at most 255 units), or Default when absent. An empty FileName
// stands for IniPath and is replaced by it. A failure shows a warning box and gives ""; a file
// the store gives up on shows its warning and gives Default.
std::wstring ReadIni(std::wstring& Section, std::wstring& Key, std::wstring& Default,
                     std::wstring& FileName);

// Stores Value under Key in Section. A failure, or a file the store gives up on, shows a warning
// box and gives up the write.
void WriteIni(std::wstring& Section, std::wstring& Key, std::wstring& Value,
              std::wstring& FileName);

// What the module reaches the platform through; set once by the program's main before
// InitIniPath, and by each test.
struct Platform {
  sorvane::IProfileStore* store = nullptr;
  sorvane::IMessageBox* messageBox = nullptr;
  const sorvane::IAppInfo* app = nullptr;
};
void Attach(const Platform& platform);

}  // namespace Mod_IniFile
