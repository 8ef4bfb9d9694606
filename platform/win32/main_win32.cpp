// The Windows program: builds the window and its services, runs start-up and the message loop.
#include <windows.h>

#include <exception>

#include "platform/win32/Form1Host_win32.h"
#include "platform/win32/HookLibrary_win32.h"
#include "platform/win32/ProgramInfo_win32.h"
#include "platform/win32/SettingsFile_win32.h"
#include "platform/win32/System_win32.h"
#include "platform/win32/Text_win32.h"
#include "settings/Mod_IniFile.h"
#include "settings/ProfileStore.h"
#include "window/Form1.h"

namespace {

using namespace sorvane;

int RunMessageLoop() {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    (void)TranslateMessage(&message);
    (void)DispatchMessageW(&message);
  }
}

int Run(HINSTANCE instance) {
  win32::AppInfo app;
  win32::Screen screen;
  win32::TopMost topMost;
  win32::WarningBox messageBox;
  win32::SettingsFiles settingsFiles;
  ProfileStore store(settingsFiles, &Mod_IniFile::IniPath, win32::SettingsFiles::kNewLineEnd);
  win32::HookLibrary hook(app.Path());
  win32::Form1Host host(instance);
  messageBox.SetOwner(host.Window());

  Form1Services services;
  services.window = &host;
  services.topMost = &topMost;
  services.screen = &screen;
  services.app = &app;
  services.hook = &hook;
  services.messageBox = &messageBox;
  Form1 form(host.Controls(), services);
  host.Attach(form);
  Mod_IniFile::Attach({&store, &messageBox, &app});

  form.Form_Load();
  host.Show();
  const int result = RunMessageLoop();
  Mod_IniFile::Attach({});
  return host.Failed() ? 1 : result;
}

void ReportFatal(const std::wstring& description) {
  (void)MessageBoxW(nullptr, description.c_str(), win32::kProgramTitle, MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    return Run(instance);
  } catch (const std::exception& error) {
    ReportFatal(win32::WideFromAnsi(error.what()));
  } catch (...) {
    ReportFatal(L"Unknown error.");
  }
  return 1;
}
