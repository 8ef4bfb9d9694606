// The timer window on Win32: creation from the layout table, and its window procedure.
#include "platform/win32/FormWindow_win32.h"

#include <algorithm>
#include <exception>

#include "core/DisplayScale.h"
#include "core/Form1.h"
#include "core/Keys.h"
#include "keyhook/win32/KeyHook_win32.h"
#include "platform/win32/Dpi_win32.h"
#include "platform/win32/Failure_win32.h"
#include "platform/win32/MessageText_win32.h"
#include "platform/win32/Press_win32.h"
#include "platform/win32/ProgramInfo_win32.h"
#include "platform/win32/Text_win32.h"

namespace sorvane::win32 {
namespace {

constexpr const wchar_t* kClassName = kFormClassName;
constexpr UINT_PTR kTimerId = 1;
constexpr int kIconResource = 1;

// A fixed single-line frame with a caption and a system menu; no sizing border, no minimise
// or maximise box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = 0;
// Moving, closing and nothing else: the frame offers no sizing, minimising or maximising.
constexpr UINT kRefusedCommands[] = {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE};

// The window whose thread's menu loops MenuKeys watches; the program has one. A hook procedure
// is given no data of its own, so this is the one way from it to the window, and it goes no
// further than the window's KeyDown: the key then takes the window's own path to the core.
FormWindow* menuKeysWindow = nullptr;

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                    IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), LR_SHARED));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Painted whole by the window itself; the brush only names the colour.
  windowClass.hbrBackground = GetSysColorBrush(static_cast<int>(layout::kWindowBackground));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0) throw Failure("The window class cannot be registered.");
}

}  // namespace

FormWindow::FormWindow(HINSTANCE instance, IWindowEvents& events) : events_(events), box_(window_) {
  RegisterWindowClass(instance, &Procedure);
  labels_.reserve(layout::kLabelStyles.size() * layout::kRows);
  for (const layout::LabelStyle& style : layout::kLabelStyles)
    for (int row = 0; row < layout::kRows; ++row) labels_.emplace_back(style, row, *this);

  // The window's own DPI is known once it stands on a monitor; until then the system's gives
  // the size it most likely ends up at.
  const int systemDpi = SystemDpi();
  RECT frame{0, 0, layout::ClientWidthAt(systemDpi), layout::ClientHeightAt(systemDpi)};
  (void)AdjustWindowRectEx(&frame, kStyle, TRUE, kExStyle);
  // No creation parameter: until the end of this constructor the window's messages go to the
  // default procedure, so a failure below leaves no window pointing at a half-built object.
  window_.Reset(CreateWindowExW(kExStyle, kClassName, layout::kInitialCaption, kStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, menu_.Bar(), instance, nullptr));
  if (!window_) throw Failure("The window cannot be created.");
  menu_.HandOver();
  HMENU system = GetSystemMenu(window_.Get(), FALSE);
  for (UINT command : kRefusedCommands) (void)DeleteMenu(system, command, MF_BYCOMMAND);
  canvas_.emplace(window_.Get(), WindowDpi(window_.Get()));
  FitClientArea();
  timer_.emplace(window_.Get(), kTimerId, layout::kTimerIntervalMs,
                 layout::kTimerEnabledAtCreation);
  accessible_.emplace(window_.Get(), Controls(), *canvas_);
  // A menu's loop (after a tap of Alt, in the drop-down, in the system menu) takes every key for
  // itself; the filter sees them first. Without it the keys still work outside menus.
  menuKeysWindow = this;
  menuKeys_.Reset(SetWindowsHookExW(WH_MSGFILTER, &MenuKeys, nullptr, GetCurrentThreadId()));
  (void)SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

FormWindow::~FormWindow() {
  menuKeys_.Reset();
  menuKeysWindow = nullptr;
  timer_.reset();
  if (!window_) return;
  // The window's last messages must not reach an object that is going.
  (void)SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
  window_.Reset();
}

// The outer size came from the metrics; a menu bar that wrapped or a frame drawn otherwise
// shows in the client rectangle, and the outer size takes up the difference. The client area is
// the layout's at the window's DPI.
void FormWindow::FitClientArea() {
  const int dpi = canvas_->Dpi();
  for (int attempt = 0; attempt < 3; ++attempt) {
    RECT client{};
    (void)GetClientRect(window_.Get(), &client);
    const int dx = layout::ClientWidthAt(dpi) - (client.right - client.left);
    const int dy = layout::ClientHeightAt(dpi) - (client.bottom - client.top);
    if (dx == 0 && dy == 0) return;
    const RECT frame = Frame();
    (void)SetWindowPos(window_.Get(), nullptr, 0, 0, frame.right - frame.left + dx,
                       frame.bottom - frame.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

Form1Controls FormWindow::Controls() {
  return ControlsOf([this](std::size_t i) -> ILabel* { return &labels_[i]; }, &*timer_,
                    [this](std::size_t i) { return menu_.ItemAt(i); });
}

void FormWindow::Show() {
  if (!window_ || IsWindowVisible(window_.Get())) return;
  (void)ShowWindow(window_.Get(), SW_SHOW);
  (void)UpdateWindow(window_.Get());
}

void FormWindow::Destroy() {
  if (window_) (void)DestroyWindow(window_.Get());
}

// WM_CANCELMODE ends a menu and a move; the boxes end on a quit message, and none shows after.
void FormWindow::EndModalLoops() {
  if (!window_) return;
  (void)DefWindowProcW(window_.Get(), WM_CANCELMODE, 0, 0);
  if (box_.Up()) box_.EndAll();
}

void FormWindow::SetCaption(const std::wstring& text) {
  (void)SetWindowTextW(window_.Get(), text.c_str());
}

NativeHandle FormWindow::Handle() const { return reinterpret_cast<NativeHandle>(window_.Get()); }

RECT FormWindow::Frame() const {
  RECT frame{};
  (void)GetWindowRect(window_.Get(), &frame);
  return frame;
}

float FormWindow::Left() const { return layout::PixelsToTwips(Frame().left); }
float FormWindow::Top() const { return layout::PixelsToTwips(Frame().top); }
float FormWindow::Width() const { return layout::PixelsToTwips(Frame().right - Frame().left); }
float FormWindow::Height() const { return layout::PixelsToTwips(Frame().bottom - Frame().top); }

void FormWindow::MoveTo(int x, int y) {
  moving_ = true;
  (void)SetWindowPos(window_.Get(), nullptr, x, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  moving_ = false;
}

void FormWindow::SetLeft(float twips) { MoveTo(layout::TwipsToPixels(twips), Frame().top); }
void FormWindow::SetTop(float twips) { MoveTo(Frame().left, layout::TwipsToPixels(twips)); }

void FormWindow::DrawLine(float x1, float y1, float x2, float y2, SysColor color) {
  canvas_->DrawLine(x1, y1, x2, y2, color, persistent_);
}

// A tick changes up to 24 labels. Each invalidation and each WM_PAINT costs round trips to the
// window system, on every tick: the changed labels are gathered while the handler runs, and the
// rectangle around them is drawn straight onto the window once it has. What is hidden then
// (covered, minimized) comes back through WM_PAINT, which paints from the same state.
void FormWindow::Repaint(const RECT& area) {
  if (!window_ || !canvas_) return;
  const RECT r = canvas_->ToDevice(area);
  if (changed_.right <= changed_.left) {
    changed_ = r;
    return;
  }
  changed_.left = std::min(changed_.left, r.left);
  changed_.top = std::min(changed_.top, r.top);
  changed_.right = std::max(changed_.right, r.right);
  changed_.bottom = std::max(changed_.bottom, r.bottom);
}

void FormWindow::FlushRepaint() {
  if (changed_.right <= changed_.left) return;
  const RECT area = changed_;
  changed_ = RECT{};
  if (window_ && canvas_) canvas_->Show(area, labels_);
}

// Moved to a monitor of another DPI, or the DPI changed under it: the window takes the place
// the system suggests, which keeps it under the pointer while it is dragged, and draws itself
// whole at the new scale. Its position stays in device pixels, as before. A move of the
// program's own (a stored position put back) keeps the place it asked for, so the window
// comes back exactly where it was saved.
void FormWindow::ChangeDpi(int dpi, const RECT* suggested) {
  if (suggested != nullptr)
    (void)SetWindowPos(window_.Get(), nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE | (moving_ ? SWP_NOMOVE : 0));
  canvas_->SetDpi(layout::UsableDpi(dpi));
  FitClientArea();
  changed_ = RECT{};
  (void)InvalidateRect(window_.Get(), nullptr, FALSE);
}

// The handlers' key codes are the virtual-key codes, F1 to F12 included.
static_assert(VK_F1 == keys::kF1 && VK_F12 == keys::kF12);

void FormWindow::KeyDown(WPARAM key) {
  const std::int16_t shift =
      static_cast<std::int16_t>((GetKeyState(VK_SHIFT) < 0 ? keys::kShiftMask : 0) |
                                (GetKeyState(VK_CONTROL) < 0 ? keys::kCtrlMask : 0) |
                                (GetKeyState(VK_MENU) < 0 ? keys::kAltMask : 0));
  events_.KeyDown(static_cast<std::int16_t>(key), shift);
}

// An error in a handler ends the program: it is shown, and the window goes without the
// shut-down sequence, whose state can no longer be trusted.
void FormWindow::Fail(const std::wstring& description) {
  failed_ = true;
  ShowMessageBox(window_.Get(), description, kProgramTitle, MB_OK | MB_ICONERROR);
  Destroy();
}

LRESULT CALLBACK FormWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept {
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, w, l);
  if (message == WM_NCDESTROY) {
    // Late messages must not reach the object once its window has gone.
    (void)SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self->accessible_) self->accessible_->Disconnect();
    (void)self->window_.Release();
    return DefWindowProcW(window, message, w, l);
  }
  if (self->failed_ && message != WM_DESTROY) return DefWindowProcW(window, message, w, l);
  try {
    const LRESULT result = self->OnMessage(window, message, w, l);
    self->FlushRepaint();
    return result;
  } catch (const std::exception& error) {
    self->Fail(WideFromAnsi(error.what()));
  } catch (...) {
    self->Fail(L"Unknown error.");
  }
  return 0;
}

// F1..F12 inside a menu's loop restart their rows as at any other time and go no further, so the
// menu stays as it was; every other key is the menu's, Escape and Alt included.
LRESULT CALLBACK FormWindow::MenuKeys(int code, WPARAM w, LPARAM l) noexcept {
  FormWindow* const self = menuKeysWindow;
  const auto* message = reinterpret_cast<const MSG*>(l);
  if (code == MSGF_MENU && self != nullptr && self->window_ && !self->failed_ &&
      (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
      message->wParam >= VK_F1 && message->wParam <= VK_F12) {
    try {
      self->KeyDown(message->wParam);
      self->FlushRepaint();
    } catch (const std::exception& error) {
      self->Fail(WideFromAnsi(error.what()));
    } catch (...) {
      self->Fail(L"Unknown error.");
    }
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, w, l);
}

LRESULT FormWindow::OnMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
  // A key handed over by `--press N`; a registered message has no number known in advance.
  if (message == PressMessage() && message != 0) {
    if (w >= 1 && w <= 12) events_.Press(static_cast<int>(w));
    return 0;
  }
  switch (message) {
    case WM_KEYDOWN:
      KeyDown(w);
      return 0;
    case WM_SYSKEYDOWN:
      KeyDown(w);
      // F10 would put the window into menu mode, where the next keys never reach the rows.
      // Alt+F4 still goes on to the default close.
      if (w == VK_F10) return 0;
      break;
    case WM_SYSKEYUP:
      if (w == VK_F10) return 0;
      break;
    case keyhook::kMoveLoopKey:
      // F1..F12 while the window is moved: its move loop keeps the key-down for itself, and the
      // hook hands the key over as this message.
      if (w >= VK_F1 && w <= VK_F12) KeyDown(w);
      return 0;
    case WM_SYSCHAR:
      // No entry has an access key: Alt with a letter finds nothing and would only beep.
      if (w != L' ') return 0;
      break;
    case WM_TIMER:
      if (timer_ && w == timer_->Id()) {
        if (timer_->TakeTick()) events_.Tick();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(w) == 0 && l == 0) {
        if (const auto id = menu_.CommandOf(LOWORD(w))) events_.Command(*id);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      if (!canvas_) break;
      canvas_->Paint(labels_);
      return 0;
    case WM_GETOBJECT: {
      LRESULT object = 0;
      if (accessible_ && accessible_->GetObject(window, w, l, object)) return object;
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (accessible_) accessible_->FocusChanged(message == WM_SETFOCUS);
      break;
    case WM_DPICHANGED:
      ChangeDpi(LOWORD(w), reinterpret_cast<const RECT*>(l));
      return 0;
    case WM_CLOSE:
      events_.CloseRequest();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The session ends without WM_CLOSE: the position and in-front state are saved on the
      // way out, and the program ends rather than wait for the system to end it.
      if (w != FALSE) events_.SessionEnds();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(failed_ ? 1 : 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace sorvane::win32
