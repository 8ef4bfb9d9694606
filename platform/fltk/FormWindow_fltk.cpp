// The timer window on FLTK and X11.
//
// The core runs Form_Load before the window is shown and hands the window's handle to the hook
// library there, so the X window is made unmapped first and FLTK adopts it; showing it later
// only maps it, at the position start-up restored, with nothing flashing elsewhere before.
#include "platform/fltk/FormWindow_fltk.h"

#include <FL/Fl.H>

#include <cstdlib>
#include <fstream>

#include "core/DisplayScale.h"
#include "core/Keys.h"
#include "core/Layout.h"
#include "core/PlacementTrace.h"
#include "platform/fltk/Guard_fltk.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/fltk/XBridge_fltk.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane::fltk {
namespace {

constexpr std::uint32_t kNoMove = 0x2;

std::int16_t ShiftState() {
  const int state = Fl::event_state();
  return static_cast<std::int16_t>(((state & FL_SHIFT) ? keys::kShiftMask : 0) |
                                   ((state & FL_CTRL) ? keys::kCtrlMask : 0) |
                                   ((state & FL_ALT) ? keys::kAltMask : 0));
}

}  // namespace

// The trace file: one line per event or request, flushed as it comes, so that a run killed
// mid-way still leaves what it saw.
class PlacementTrace {
 public:
  explicit PlacementTrace(const char* path) : out_(path, std::ios::trunc) {}
  void Write(const std::string& line) { out_ << line << std::endl; }

 private:
  std::ofstream out_;
};

class MainWindow : public Fl_Double_Window {
 public:
  MainWindow(int width, int height) : Fl_Double_Window(width, height) {}
  FormWindow::KeyDown keyDown;
  std::function<void()> openMenu;

  int handle(int event) override {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
      // By the key rather than the symbol FLTK gives: with Ctrl+Alt the keyboard map makes a
      // function key the switch to a console, which the hook library forwards as the key.
      const int function = FunctionKeyPressed();
      const int key = Fl::event_key();
      altAlone_ = event == FL_KEYBOARD && (key == FL_Alt_L || key == FL_Alt_R);
      if (function >= 0) {
        const std::int16_t code = keys::FunctionKey(function);
        const std::int16_t shift = ShiftState();
        Guarded([&] {
          if (keyDown) keyDown(code, shift);
        });
        return 1;
      }
      // The Menu key opens the menu, as Alt alone does once released.
      if (event == FL_KEYBOARD && key == FL_Menu) {
        OpenMenu();
        return 1;
      }
      // No other key means anything here; above all, Escape does not close the window.
      if (event == FL_KEYBOARD || key == FL_Escape) return 1;
    }
    // Alt pressed and released with nothing between opens the menu, as on Windows.
    if (event == FL_KEYUP) {
      const int key = Fl::event_key();
      const bool tapped = altAlone_ && (key == FL_Alt_L || key == FL_Alt_R);
      altAlone_ = false;
      if (tapped) {
        OpenMenu();
        return 1;
      }
    }
    if (event == FL_PUSH || event == FL_UNFOCUS) altAlone_ = false;
    return Fl_Double_Window::handle(event);
  }

 private:
  void OpenMenu() {
    altAlone_ = false;
    Guarded([this] {
      if (openMenu) openMenu();
    });
  }

  bool altAlone_ = false;
};

FormWindow::FormWindow(MenuBar::Click onMenu, int dpi)
    : width_(layout::ClientWidthAt(dpi)),
      height_(layout::ToDevice(kMenuBarHeight, dpi) + layout::ClientHeightAt(dpi)),
      placement_(width_, height_) {
  const int menuHeight = height_ - layout::ClientHeightAt(dpi);
  window_ = std::make_unique<MainWindow>(width_, height_);
  window_->box(FL_FLAT_BOX);
  window_->color(ColorOf(layout::kWindowBackground));
  window_->copy_label(EncodeUtf8(layout::kInitialCaption).c_str());
  window_->begin();
  menu_ = std::make_unique<MenuBar>(width_, menuHeight, dpi, std::move(onMenu));
  canvas_ = new LabelCanvas(0, menuHeight, dpi);
  window_->end();
  window_->openMenu = [this] { menu_->Open(); };
  window_->resizable(nullptr);
  window_->size_range(width_, height_, width_, height_);
  window_->callback(&FormWindow::CloseBox, this);
  putBackDelay_.OnTick([this] {
    putBackDelay_.SetEnabled(false);
    if (lost_) return;
    Follow(WindowChange::PutBackDue);
  });
  if (const char* path = std::getenv("SORVANE_PLACEMENT_TRACE"); path != nullptr && *path != 0)
    trace_ = std::make_unique<PlacementTrace>(path);
}

FormWindow::~FormWindow() { Fl::remove_system_handler(&FormWindow::WatchWindow); }

void FormWindow::OnKeyDown(KeyDown keyDown) { window_->keyDown = std::move(keyDown); }

void FormWindow::Create() {
  CreateUnmappedXWindow(*window_);
  canvas_->CreateBackground();
  Fl::add_system_handler(&FormWindow::WatchWindow, this);
  fltk::OnConnectionLost(&FormWindow::ConnectionLost, this);
}

void FormWindow::Show(bool activate) {
  if (mapped_ || !window_->shown()) return;
  mapped_ = true;
  if (!activate) MapWithoutFocus(*window_);
  window_->show();
  FlushDisplay();
}

void FormWindow::Destroy() {
  Fl::remove_system_handler(&FormWindow::WatchWindow);
  while (Fl_Window* window = Fl::first_window()) window->hide();
}

void FormWindow::SetAbove(bool on) {
  if (lost_ || !window_->shown()) return;
  fltk::SetAbove(*window_, mapped_, on);
}

void FormWindow::MoveFrame(int x, int y) {
  const std::int64_t now = NowMs();
  if (trace_) trace_->Write(TraceMoveLine(now, {x, y}));
  const PlacementRequests requests = placement_.MoveFrame({x, y}, now);
  if (lost_ || !window_->shown()) return;
  Carry(requests);
}

// Once the window has shown, its position is the one the user last gave it: it is right while a
// refused state passes, and needs no word with the server, which may have gone.
std::pair<int, int> FormWindow::FramePosition() const {
  if (const std::optional<FramePoint> at = placement_.Position()) return {at->x, at->y};
  return {window_->x(), window_->y()};
}

void FormWindow::Follow(WindowChange change) {
  const WmStates states = ReadWmStates(*window_);
  const FrameGeometry frame = ReadFrameGeometry(*window_);
  WindowFacts facts;
  facts.managed = states.managed;
  facts.iconic = states.iconic;
  facts.maximised = states.maximised;
  facts.fullscreen = states.fullscreen;
  facts.demandsAttention = states.demandsAttention;
  facts.frame = {frame.x, frame.y};
  facts.clientWidth = frame.clientWidth;
  facts.clientHeight = frame.clientHeight;
  facts.framed = frame.framed;
  const std::int64_t now = NowMs();
  if (trace_) trace_->Write(TraceEventLine(now, change, facts));
  Carry(placement_.Seen(change, facts, now));
}

void FormWindow::Carry(const PlacementRequests& requests) {
  if (trace_) {
    const std::string asked = TraceAskedLine(NowMs(), requests);
    if (!asked.empty()) trace_->Write(asked);
  }
  if (requests.moveTo)
    MoveFrameTo(*window_, requests.moveTo->x, requests.moveTo->y, width_, height_);
  if (requests.removeAttention) RemoveAttention(*window_);
  if (requests.mapAgain) MapAgain(*window_);
  if (requests.removeSizeStates) RemoveSizeStates(*window_);
  if (requests.restoreTo)
    RestoreFrameTo(*window_, requests.restoreTo->x, requests.restoreTo->y, width_, height_);
  if (requests.armPutBack) putBackDelay_.SetEnabled(true);
}

std::int64_t FormWindow::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               created_)
      .count();
}

void FormWindow::SetCaption(const std::wstring& text) {
  if (lost_) return;
  window_->copy_label(EncodeUtf8(text).c_str());
}

NativeHandle FormWindow::Handle() const { return static_cast<NativeHandle>(WindowId(*window_)); }

float FormWindow::Left() const { return layout::PixelsToTwips(FramePosition().first); }
float FormWindow::Top() const { return layout::PixelsToTwips(FramePosition().second); }

void FormWindow::SetLeft(float twips) {
  MoveFrame(layout::TwipsToPixels(twips), FramePosition().second);
}
void FormWindow::SetTop(float twips) {
  MoveFrame(FramePosition().first, layout::TwipsToPixels(twips));
}

float FormWindow::Width() const {
  const FrameExtents frame = lost_ ? FrameExtents{} : ReadFrameExtents(*window_);
  return layout::PixelsToTwips(width_ + frame.left + frame.right);
}

float FormWindow::Height() const {
  const FrameExtents frame = lost_ ? FrameExtents{} : ReadFrameExtents(*window_);
  return layout::PixelsToTwips(height_ + frame.top + frame.bottom);
}

void FormWindow::Close() {
  if (closeRequest_) closeRequest_();
}

void FormWindow::CloseBox(Fl_Widget*, void* data) {
  // FLTK closes a window on Escape through this callback too; only the frame's close counts.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  auto* self = static_cast<FormWindow*>(data);
  Guarded([self] { self->Close(); });
}

int FormWindow::WatchWindow(void* event, void* data) {
  auto* self = static_cast<FormWindow*>(data);
  const WindowEvent what = EventOf(event, *self->window_);
  if (what == WindowEvent::Other || self->lost_ || !self->mapped_) return 0;
  WindowChange change = WindowChange::Configured;
  if (what == WindowEvent::Mapped) change = WindowChange::Mapped;
  if (what == WindowEvent::Unmapped) change = WindowChange::Unmapped;
  if (what == WindowEvent::StatesChanged) change = WindowChange::StatesChanged;
  Guarded([self, change] { self->Follow(change); });
  return 0;
}

int FormWindow::ConnectionLost(void* data) {
  auto* self = static_cast<FormWindow*>(data);
  self->lost_ = true;
  try {
    if (self->connectionLost_) self->connectionLost_();
    return 0;
  } catch (...) {
    return 1;  // no box can show without the server
  }
}

void TopMost::SetWindowPos(NativeHandle, std::intptr_t insertAfter, std::int32_t x, std::int32_t y,
                           std::int32_t, std::int32_t, std::uint32_t flags) {
  if (insertAfter == kTopMost) window_.SetAbove(true);
  if (insertAfter == kNoTopMost) window_.SetAbove(false);
  // The window's size is fixed: cx and cy, the outer size it already has, are not applied.
  // A window not placed yet stays unplaced when asked to stay where it is: the window manager
  // then places it.
  if (!(flags & kNoMove) && !window_.FrameAt(x, y)) window_.MoveFrame(x, y);
  if (flags & kShowWindow) window_.Show(!(flags & kNoActivate));
}

}  // namespace sorvane::fltk
