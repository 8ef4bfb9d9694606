// The Linux program: builds the timer window and its services on FLTK, runs start-up and the
// event loop until the window has closed.
#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <fontconfig/fontconfig.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "core/AccessibleRows.h"
#include "core/CommandLine.h"
#include "core/Form1.h"
#include "core/Form1Events.h"
#include "platform/fltk/Accessible_fltk.h"
#include "platform/fltk/Form1Host_fltk.h"
#include "platform/fltk/FormWindow_fltk.h"
#include "platform/fltk/Guard_fltk.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/fltk/PressWatch_fltk.h"
#include "platform/fltk/Screen_fltk.h"
#include "platform/fltk/WarningBox_fltk.h"
#include "platform/fltk/XBridge_fltk.h"
#include "platform/posix/AppInfo_posix.h"
#include "platform/posix/Clock_posix.h"
#include "platform/posix/HookLibrary_posix.h"
#include "platform/posix/PressChannel_posix.h"
#include "platform/posix/SettingsFile_posix.h"
#include "platform/posix/SettingsLocation_posix.h"
#include "platform/posix/SpokenLanguage_posix.h"
#include "platform/posix/SystemDefaults_posix.h"
#include "platform/posix/Utf8_posix.h"
#include "settings/Mod_IniFile.h"
#include "settings/NoSettings.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsPlace.h"

namespace {

using namespace sorvane;

// A thread joined before it goes, however the start-up ends.
class JoinedThread {
 public:
  template <typename Work>
  explicit JoinedThread(Work work) : thread_(work) {}
  JoinedThread(const JoinedThread&) = delete;
  JoinedThread& operator=(const JoinedThread&) = delete;
  ~JoinedThread() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// The settings file this copy uses; none when its folder is unknown.
posix::SettingsLocation LocationOf(const posix::AppInfo& app) {
  if (!app.FolderKnown()) return {};
  return posix::LocateSettings(app.Folder(), EncodePath(app.ExeName()), posix::RunningSystem());
}

// --settings-path: the file on one line, with no display opened.
int PrintSettingsPath() {
  const posix::SettingsLocation location = LocationOf(posix::AppInfo());
  if (location.file.empty()) {
    std::fputs("No settings file: the program's folder or the user's home is unknown.\n", stderr);
    return 1;
  }
  std::printf("%s\n", location.file.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// --press N: FN handed to the window of this executable that runs for this user.
int HandOver(const std::string& name, int key) {
  std::string why;
  const int status = posix::SendPress(posix::AddressOfThisProgram(), key, why);
  if (status != 0) {
    std::string line = command_line::NoCopyLine(name, key);
    if (!why.empty()) line.insert(line.size() - 2, " (" + why + ")");
    std::fputs(line.c_str(), stderr);
    return command_line::kNoCopy;
  }
  return command_line::kDone;
}

int Print(const std::string& text, FILE* stream, int status) {
  std::fputs(text.c_str(), stream);
  return std::fflush(stream) == 0 ? status : 1;
}

// Nothing is logged: FLTK's warnings and errors would go to stderr.
void Quiet(const char*, ...) {}

int Run() {
  // A settings write past the file-size limit must fail like a full disk, not end the
  // program before the rest of the shut-down has run.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  // The window takes no text, so it needs no compose sequences: Xlib would otherwise parse the
  // locale's whole compose table when the display opens, a third of the start-up time.
  (void)setenv("XCOMPOSEFILE", "/dev/null", 1);
  Fl::warning = Quiet;
  Fl::error = Quiet;
  // Loading the font configuration is most of the first drawing's cost; it runs beside the
  // display's opening and the settings' reading, and is done before the window draws. (A
  // start-up warning box may draw first; the configuration is safe to load from two threads.)
  JoinedThread fonts([] { (void)FcInit(); });
  // One scale for the whole run, as the desktop had it when the program started.
  const int dpi = fltk::ReadDisplayDpi();
  fltk::ApplyDesktopLook(dpi);

  posix::AppInfo app;
  posix::MonotonicClock clock;
  const posix::SettingsLocation location = LocationOf(app);
  // The settings module builds the file's path from the settings folder rather than the
  // executable's; the hook library stays in the executable's.
  const PlacedAppInfo settingsApp(app, DecodePath(location.folder));
  const std::string title = EncodeUtf8(app.Title());
  fl_message_title_default(title.c_str());

  fltk::Form1Host host(dpi);
  fltk::TopMost topMost(host.Window());
  fltk::Screen screen;
  fltk::WarningBox& messageBox = host.Warnings();
  posix::HookLibrary hook(app.Folder());
  posix::SettingsFiles settingsFiles;
  posix::SystemDefaults files(settingsFiles, location);
  ProfileStore store(files, &Mod_IniFile::IniPath);
  // With the executable's folder (or a per-user copy's home) unknown no settings file is named,
  // so none is touched.
  NoSettings noSettings(settingsFiles);
  IProfileStore& settings =
      !location.file.empty() ? static_cast<IProfileStore&>(store) : noSettings;

  // The window as a screen reader reads it, on the accessibility bus once one answers.
  AccessibleRows rows(host.Controls(), posix::SpokenLanguageOfEnvironment());
  fltk::Accessible accessible(rows, host.Window(), app, app.Folder(), dpi);
  rows.SetListener(&accessible);
  host.Window().Menu().OnChecked(
      [&accessible](std::size_t index) { accessible.CheckedChanged(index); });

  Form1Services services;
  services.window = &host.Window();
  services.topMost = &topMost;
  services.screen = &screen;
  services.app = &app;
  services.hook = &hook;
  services.messageBox = &messageBox;
  services.rowEvents = &rows;
  Form1 form(host.Controls(), services);
  Form1Events events(form, host, &clock);
  host.Attach(events);
  fltk::PressWatch presses(events);
  Mod_IniFile::Attach({&settings, &messageBox, &settingsApp});
  host.Create();
  // Before start-up: a key handed over during its warning acts as a key pressed then.
  presses.Start();
  if (events.Start()) {
    fonts.Join();
    host.Show();
    accessible.Start();
    Fl::run();
  }
  return fltk::Failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    const std::string name = argc == 0 ? "Sorvane" : slash != nullptr ? slash + 1 : argv[0];
    const command_line::Request request = command_line::Parse(arguments, true);
    switch (request.action) {
      case command_line::Action::Window:
        return Run();
      case command_line::Action::Press:
        return HandOver(name, request.key);
      case command_line::Action::SettingsPath:
        return PrintSettingsPath();
      case command_line::Action::Help:
        return Print(command_line::HelpText(name, true), stdout, command_line::kDone);
      case command_line::Action::Version: {
        const posix::AppInfo app;
        return Print(command_line::VersionLine(EncodeUtf8(app.Title()), app.Major(), app.Minor()),
                     stdout, command_line::kDone);
      }
      case command_line::Action::Usage:
        break;
    }
    return Print(command_line::UsageLine(name, true), stderr, command_line::kBadUsage);
  } catch (const std::exception& error) {
    fltk::Fail(error.what());
  } catch (...) {
    fltk::Fail("Unknown error.");
  }
  return 1;
}
