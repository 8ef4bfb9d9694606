// Another program holding a file open, as a backup, a sync client or an editor that locks what it
// opens does: the file opened with no sharing at all (or sharing reading only), held for a time
// or until the program is ended.
//   FileHolder <file> <milliseconds | never> [share-read]
// Prints "held" once the file is open, "let go" once it has closed it; ends with status 1 when
// the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::printf("usage: FileHolder <file> <milliseconds | never> [share-read]\n");
    return 2;
  }
  const bool never = std::wcscmp(argv[2], L"never") == 0;
  const DWORD holdMs = never ? INFINITE : static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  const DWORD share = argc > 3 && std::wcscmp(argv[3], L"share-read") == 0 ? FILE_SHARE_READ : 0;
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("cannot open: error %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(holdMs);
  CloseHandle(file);
  std::printf("let go\n");
  return 0;
}
