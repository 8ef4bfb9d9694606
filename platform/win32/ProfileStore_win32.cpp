// The settings store over GetPrivateProfileStringA and WritePrivateProfileStringA.
#include "platform/win32/ProfileStore_win32.h"

#include <windows.h>

#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {

std::string ProfileStore::ToNarrow(const std::wstring& text) { return AnsiFromWide(text); }

std::wstring ProfileStore::ToWide(const std::string& text) { return WideFromAnsi(text); }

void ProfileStore::GetString(const char* section, const char* key, const char* def, char* buffer,
                             std::uint32_t size, const char* file) {
  (void)GetPrivateProfileStringA(section, key, def, buffer, size, file);
}

void ProfileStore::WriteString(const char* section, const char* key, const char* value,
                               const char* file) {
  (void)WritePrivateProfileStringA(section, key, value, file);
}

}  // namespace sorvane::win32
