// The Linux program: builds the timer window's controls and services on FLTK, hands them to
// the core and runs the event loop until the window has closed.
#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <fontconfig/fontconfig.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/fltk/FormWindow_fltk.h"
#include "platform/fltk/Guard_fltk.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/fltk/Services_fltk.h"
#include "platform/fltk/Signals_fltk.h"
#include "platform/fltk/Timer_fltk.h"
#include "platform/posix/SettingsFile_posix.h"
#include "platform/posix/Utf8_posix.h"
#include "settings/Mod_IniFile.h"
#include "settings/ProfileStore.h"
#include "window/Form1.h"

namespace {

using namespace sorvane;
using layout::LabelArray;
using layout::MenuId;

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
  fltk::ApplyDesktopLook();

  fltk::AppInfoFltk app;
  const std::string title = EncodeUtf8(app.Title());
  fl_message_title_default(title.c_str());

  Form1* form = nullptr;
  fltk::FormWindowFltk window([&form](MenuId id) {
    if (form == nullptr) return;
    if (id == MenuId::Front) form->M_FRONT_Click();
    if (id == MenuId::End) form->M_END_Click();
  });
  fltk::FltkTimer timer(layout::kTimerIntervalMs, layout::kTimerEnabledAtCreation);
  fltk::TopMostFltk topMost(window);
  fltk::ScreenFltk screen;
  fltk::MessageBoxFltk messageBox;
  fltk::HookLibraryFltk hook(app.Folder());
  posix::SettingsFiles settingsFiles;
  ProfileStore store(settingsFiles);

  Form1Controls controls;
  for (int row = 0; row < layout::kRows; ++row) {
    controls.Lbl_Key[row] = window.Canvas().Label(LabelArray::Key, row);
    controls.Lbl_Time[row] = window.Canvas().Label(LabelArray::Time, row);
    controls.Lbl_Bar[row] = window.Canvas().Label(LabelArray::Bar, row);
    controls.Lbl_Bar2[row] = window.Canvas().Label(LabelArray::Cover, row);
  }
  controls.Timer_bar = &timer;
  controls.M_MENU = window.Menu().Item(MenuId::Menu);
  controls.M_FRONT = window.Menu().Item(MenuId::Front);
  controls.M_SEP01 = window.Menu().Item(MenuId::Sep01);
  controls.M_END = window.Menu().Item(MenuId::End);

  Form1Services services;
  services.window = &window;
  services.topMost = &topMost;
  services.screen = &screen;
  services.app = &app;
  services.hook = &hook;
  services.messageBox = &messageBox;
  Form1 form1(controls, services);
  form = &form1;

  // The one shut-down, however the window is closed.
  window.OnCloseRequest([&] {
    if (!form1.Unloaded()) {
      std::int16_t cancel = 0;
      form1.Form_Unload(cancel);
    }
    window.Destroy();
  });
  window.OnKeyDown([&](std::int16_t keyCode, std::int16_t shift) {
    std::int16_t code = keyCode;
    form1.Form_KeyDown(code, shift);
  });
  timer.OnTick([&] { form1.Timer_bar_Timer(); });
  fltk::CloseSignals signals([&] { window.Close(); });

  Mod_IniFile::Attach({&store, &messageBox, &app});
  window.Create();
  form1.Form_Load();
  if (fltk::Failed()) return 1;
  if (form1.Unloaded()) return 0;  // closed by a signal while a start-up box was open
  fonts.Join();
  window.Show(true);
  Fl::run();
  return fltk::Failed() ? 1 : 0;
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const std::exception& error) {
    fltk::Fail(error.what());
  } catch (...) {
    fltk::Fail("Unknown error.");
  }
  return 1;
}
