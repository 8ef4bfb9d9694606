// The timer window's handlers: rows, start-up, shut-down and the menu commands.
#include "core/Form1.h"

#include <optional>

#include "core/Keys.h"
#include "core/NumberText.h"
#include "settings/Mod_IniFile.h"

namespace sorvane {
namespace {

// Settings sections and keys; never translated.
constexpr const wchar_t* kSectionTimer = L"FTimer";
constexpr const wchar_t* kSectionWindow = L"Window";
constexpr const wchar_t* kKeyTop = L"Top";
constexpr const wchar_t* kKeyLeft = L"Left";
constexpr const wchar_t* kKeyFront = L"Front";
constexpr const wchar_t* kFrontOn = L"True";

constexpr std::int16_t kMaxDuration = 32767;

constexpr float kCoverFull = 100.0f;
constexpr float kCoverNone = 0.0f;

std::wstring Read(const std::wstring& section, const std::wstring& key) {
  std::wstring s = section, k = key, def, file;
  return Mod_IniFile::ReadIni(s, k, def, file);
}

void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  std::wstring s = section, k = key, v = value, file;
  Mod_IniFile::WriteIni(s, k, v, file);
}

// A stored position: read once to test for emptiness, then again to convert.
std::optional<std::int32_t> StoredPosition(const wchar_t* key) {
  if (Read(kSectionWindow, key).empty()) return std::nullopt;
  return PositionValue(Read(kSectionWindow, key));
}

}  // namespace

std::wstring CaptionText(const std::wstring& title, std::int16_t major, std::int16_t minor) {
  std::wstring minorText = IntegerText(minor);
  if (minor >= 0 && minor < 10) minorText = L"0" + minorText;
  return title + L" Ver" + IntegerText(major) + L"." + minorText;
}

std::wstring KeyText(int row, const std::wstring& duration) {
  const std::wstring keyPart = (L"F" + IntegerText(row + 1) + L"  ").substr(0, 4);
  return keyPart + L"(" + duration + L"s)";
}

std::wstring DurationText(const std::wstring& setting) {
  const double value = LeadingNumber(setting);
  const double rounded = RoundHalfEven(value);
  // Every tick reads every row's duration as a 16-bit value, and a negative one would count
  // away from zero: clamp to what a row can run.
  if (rounded > kMaxDuration) return Int16Text(kMaxDuration);
  if (rounded < 0) return Int16Text(0);
  return DoubleText(value);
}

Form1::Form1(const Form1Controls& c, const Form1Services& services)
    : Lbl_Key(c.Lbl_Key),
      Lbl_Time(c.Lbl_Time),
      Lbl_Bar(c.Lbl_Bar),
      Lbl_Bar2(c.Lbl_Bar2),
      Timer_bar(c.Timer_bar),
      M_MENU(c.M_MENU),
      M_FRONT(c.M_FRONT),
      M_SEP01(c.M_SEP01),
      M_END(c.M_END),
      services_(services) {}

void Form1::Form_Load() {
  DrawSeparator();
  SetCaption();
  AttachHook();
  Mod_IniFile::InitIniPath();
  InitRows();
  RestoreWindow();
}

void Form1::DrawSeparator() {
  IFormWindow& window = *services_.window;
  window.SetPersistentDrawing(true);
  // The screen width in twips is far wider than the client area, so the line is cut at the
  // client edge whatever the display.
  window.DrawLine(0, 0, services_.screen->WidthTwips(), 0, SysColor::BtnShadow);
  window.DrawLine(0, 1, services_.screen->WidthTwips(), 1, SysColor::Hilight3D);
  window.SetPersistentDrawing(false);
}

void Form1::SetCaption() {
  const IAppInfo& app = *services_.app;
  services_.window->SetCaption(CaptionText(app.Title(), app.Major(), app.Minor()));
}

void Form1::AttachHook() {
  IHookLibrary& hook = *services_.hook;
  std::wstring error;
  if (hook.Load(error)) {
    hook.SetHook(services_.window->Handle());
    return;
  }
  // Without the library the keys still work while the window has the focus.
  services_.messageBox->Show(L"The keyboard-hook library " + hook.Path() +
                                 L" could not be loaded: " + error +
                                 L"\nF1 to F12 work only while this window has the focus.",
                             IMessageBox::kWarning, services_.app->Title());
}

void Form1::InitRows() {
  for (std::size_t i = 0; i < Lbl_Time.size(); ++i) {
    const int row = static_cast<int>(i);
    Lbl_Time[i]->SetCaption(Int16Text(0));
    Lbl_Time[i]->SetTag(DurationText(Read(kSectionTimer, L"F" + IntegerText(row + 1))));
    Lbl_Key[i]->SetCaption(KeyText(row, Lbl_Time[i]->Tag()));
    Lbl_Bar[i]->SetCaption(L"");
    Lbl_Bar2[i]->SetCaption(L"");
  }
  Timer_bar->SetEnabled(false);
  Timer_bar->SetInterval(layout::kTimerIntervalMs);
}

void Form1::RestoreWindow() {
  IFormWindow& window = *services_.window;
  const std::optional<std::int32_t> top = StoredPosition(kKeyTop);
  const std::optional<std::int32_t> left = StoredPosition(kKeyLeft);
  if (top || left) {
    // A position whose window would lie on no monitor (one unplugged since) is not restored.
    const float x = left ? static_cast<float>(*left) : window.Left();
    const float y = top ? static_cast<float>(*top) : window.Top();
    if (services_.screen->MeetsAnyMonitor(layout::TwipsToPixels(x), layout::TwipsToPixels(y),
                                          layout::TwipsToPixels(window.Width()),
                                          layout::TwipsToPixels(window.Height()))) {
      if (top) window.SetTop(static_cast<float>(*top));
      if (left) window.SetLeft(static_cast<float>(*left));
    }
  }
  if (!Read(kSectionWindow, kKeyFront).empty()) M_FRONT_Click();
}

void Form1::Form_Unload(std::int16_t& Cancel) {
  // The flag is never written, so the window always closes; a close that comes in cancelled is
  // no shut-down at all, and leaves the hook attached and the settings file untouched.
  if (unloaded_ || Cancel != 0) return;
  unloaded_ = true;
  IHookLibrary& hook = *services_.hook;
  if (hook.Loaded()) hook.FreeHook();
  IFormWindow& window = *services_.window;
  Write(kSectionWindow, kKeyTop, DoubleText(window.Top()));
  Write(kSectionWindow, kKeyLeft, DoubleText(window.Left()));
  Write(kSectionWindow, kKeyFront, M_FRONT->Checked() ? kFrontOn : L"");
}

void Form1::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) {
  (void)Shift;
  if (KeyCode < keys::kF1 || KeyCode > keys::kF12) return;
  const int row = KeyCode - keys::kF1;
  const auto i = static_cast<std::size_t>(row);
  Lbl_Time[i]->SetCaption(Lbl_Time[i]->Tag());
  Lbl_Bar2[i]->SetWidth(kCoverNone);
  if (!Timer_bar->Enabled()) Timer_bar->SetEnabled(true);
  if (services_.rowEvents != nullptr) services_.rowEvents->RowRestarted(row);
}

void Form1::Timer_bar_Timer() {
  for (std::size_t i = 0; i < Lbl_Time.size(); ++i) {
    if (CountDownRow(*Lbl_Time[i], *Lbl_Bar2[i]) && services_.rowEvents != nullptr)
      services_.rowEvents->RowFinished(static_cast<int>(i));
  }
}

bool Form1::CountDownRow(ILabel& time, ILabel& cover) {
  const std::int16_t r = ToInt16(LeadingNumber(time.Caption()));
  const std::int16_t d = ToInt16(LeadingNumber(time.Tag()));
  if (r == 0) {
    cover.SetWidth(kCoverFull);
    return false;
  }
  const std::int16_t n = static_cast<std::int16_t>(r - 1);
  time.SetCaption(Int16Text(n));
  if (n == 0) {
    cover.SetWidth(kCoverFull);
    return true;
  }
  const double shown = static_cast<double>(n) / static_cast<double>(d);
  cover.SetWidth(static_cast<float>(100.0 - shown * 100.0));
  return false;
}

void Form1::M_FRONT_Click() {
  const bool wasOn = M_FRONT->Checked();
  M_FRONT->SetChecked(!wasOn);
  const std::intptr_t insertAfter = wasOn ? ITopMost::kNoTopMost : ITopMost::kTopMost;
  IFormWindow& window = *services_.window;
  const NativeHandle handle = window.Handle();
  const float left = window.Left();
  const float top = window.Top();
  const float width = window.Width();
  const float height = window.Height();
  // No SWP_NOMOVE or SWP_NOSIZE: the call also re-places the window at the rectangle given.
  services_.topMost->SetWindowPos(handle, insertAfter, layout::TwipsToPixels(left),
                                  layout::TwipsToPixels(top), layout::TwipsToPixels(width),
                                  layout::TwipsToPixels(height),
                                  ITopMost::kNoActivate | ITopMost::kShowWindow);
}

void Form1::M_END_Click() { services_.window->Close(); }

}  // namespace sorvane
