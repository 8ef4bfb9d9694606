// The Windows program: builds the window and its services, runs start-up and the message loop.
#include <windows.h>

#include <exception>

#include "core/Form1.h"
#include "core/Form1Events.h"
#include "platform/win32/Arguments_win32.h"
#include "platform/win32/Form1Host_win32.h"
#include "platform/win32/HookLibrary_win32.h"
#include "platform/win32/MessageText_win32.h"
#include "platform/win32/Press_win32.h"
#include "platform/win32/ProgramInfo_win32.h"
#include "platform/win32/SettingsFile_win32.h"
#include "platform/win32/System_win32.h"
#include "platform/win32/Text_win32.h"
#include "platform/win32/UserSettings_win32.h"
#include "settings/Mod_IniFile.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsPlace.h"

namespace {

using namespace sorvane;

// Runs until the window has gone. A loop of the system's own that was running when it went (a
// drop-down's) may have taken the quit message for itself, so the window is looked at after
// each message as well.
int RunMessageLoop(const win32::Form1Host& host) {
  MSG message{};
  while (host.Open()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    (void)TranslateMessage(&message);
    (void)DispatchMessageW(&message);
  }
  return 0;
}

int Run(HINSTANCE instance) {
  win32::AppInfo app;
  win32::Screen screen;
  win32::TopMost topMost;
  // The settings beside the executable, or in the user's folder for a copy with the mark; the
  // hook library comes from the executable's folder either way.
  const SettingsPlace place = win32::LocateSettings(app);
  const PlacedAppInfo settingsApp(app, place.folder);
  win32::MonotonicClock clock;
  win32::SettingsFiles settingsFiles;
  win32::UserSettings files(settingsFiles, place);
  ProfileStore store(files, &Mod_IniFile::IniPath, win32::SettingsFiles::kNewLineEnd);
  win32::HookLibrary hook(app.Path());
  win32::Form1Host host(instance);

  Form1Services services;
  services.window = &host.Window();
  services.topMost = &topMost;
  services.screen = &screen;
  services.app = &app;
  services.hook = &hook;
  services.messageBox = &host.Window().Box();
  services.rowEvents = &host.Window().RowEvents();
  Form1 form(host.Window().Controls(), services);
  Form1Events events(form, host, &clock);
  host.Attach(events);
  Mod_IniFile::Attach({&store, &host.Window().Box(), &settingsApp});

  int result = 0;
  if (events.Start()) {
    host.Show();
    result = RunMessageLoop(host);
  }
  Mod_IniFile::Attach({});
  return host.Failed() ? 1 : result;
}

void ReportFatal(const std::wstring& description) {
  win32::ShowMessageBox(nullptr, description, win32::kProgramTitle, MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    int status = 0;
    if (win32::RunArgumentsAlone(status)) return status;
    return Run(instance);
  } catch (const std::exception& error) {
    ReportFatal(win32::WideFromAnsi(error.what()));
  } catch (...) {
    ReportFatal(L"Unknown error.");
  }
  return 1;
}
