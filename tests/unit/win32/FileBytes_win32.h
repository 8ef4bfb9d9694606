// The Windows tests' own access to whole files: an opened handle owned, and its bytes read.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

// A CreateFile result owned; INVALID_HANDLE_VALUE becomes the empty owner.
inline UniqueKernelObject Opened(HANDLE handle) {
  return UniqueKernelObject(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Every byte of an opened file; "<missing>" when it could not be opened.
inline std::string ReadAll(const UniqueKernelObject& file) {
  if (!file) return "<missing>";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0) {
    bytes.append(chunk, got);
  }
  return bytes;
}

}  // namespace sorvane::win32
