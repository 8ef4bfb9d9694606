/* A stand-in KeyHook.dll that must never be loaded: loading it, and each of its entries, leaves
   a marker file beside it ("<its path>.loaded", ".sethook", ".freehook"). */
#include <windows.h>

static HINSTANCE self;

static void Mark(const char* what) {
  char path[MAX_PATH + 16];
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  lstrcatA(path, ".");
  lstrcatA(path, what);
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, "x\r\n", 3, &written, NULL);
  CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    self = instance;
    Mark("loaded");
  }
  return TRUE;
}

__declspec(dllexport) void __stdcall SetHook(HWND window) { (void)window; Mark("sethook"); }
__declspec(dllexport) void __stdcall FreeHook(void) { Mark("freehook"); }
