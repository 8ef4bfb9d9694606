// The timer window on FLTK and X11.
//
// The core runs Form_Load before the window is shown and hands the window's handle to the hook
// library there, so the X window is made unmapped first and FLTK adopts it; showing it later
// only maps it, at the position start-up restored, with nothing flashing elsewhere before.
#include "platform/fltk/FormWindow_fltk.h"

#include <FL/Fl.H>

#include "core/DisplayScale.h"
#include "core/Keys.h"
#include "core/Layout.h"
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

class MainWindow : public Fl_Double_Window {
 public:
  MainWindow(int width, int height) : Fl_Double_Window(width, height) {}
  FormWindow::KeyDown keyDown;

  int handle(int event) override {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
      // By the key rather than the symbol FLTK gives: with Ctrl+Alt the keyboard map makes a
      // function key the switch to a console, which the hook library forwards as the key.
      const int function = FunctionKeyPressed();
      if (function >= 0) {
        const std::int16_t code = keys::FunctionKey(function);
        const std::int16_t shift = ShiftState();
        Guarded([&] {
          if (keyDown) keyDown(code, shift);
        });
        return 1;
      }
      // No other key means anything here; above all, Escape does not close the window.
      if (event == FL_KEYBOARD || Fl::event_key() == FL_Escape) return 1;
    }
    return Fl_Double_Window::handle(event);
  }
};

FormWindow::FormWindow(MenuBar::Click onMenu, int dpi)
    : width_(layout::ClientWidthAt(dpi)),
      height_(layout::ToDevice(kMenuBarHeight, dpi) + layout::ClientHeightAt(dpi)) {
  const int menuHeight = height_ - layout::ClientHeightAt(dpi);
  window_ = std::make_unique<MainWindow>(width_, height_);
  window_->box(FL_FLAT_BOX);
  window_->color(ColorOf(layout::kWindowBackground));
  window_->copy_label(EncodeUtf8(layout::kInitialCaption).c_str());
  window_->begin();
  menu_ = std::make_unique<MenuBar>(width_, menuHeight, dpi, std::move(onMenu));
  canvas_ = new LabelCanvas(0, menuHeight, dpi);
  window_->end();
  window_->resizable(nullptr);
  window_->size_range(width_, height_, width_, height_);
  window_->callback(&FormWindow::CloseBox, this);
  putBackDelay_.OnTick([this] {
    putBackDelay_.SetEnabled(false);
    if (lost_) return;
    putBackDue_ = true;
    Follow();
    putBackDue_ = false;
  });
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
  placed_ = std::make_pair(x, y);
  if (lost_ || !window_->shown()) return;
  if (!managed_) {
    MoveFrameTo(*window_, x, y, width_, height_);
    return;
  }
  // Asked for by the core, on the user's behalf: the place to keep, whatever the window manager
  // makes of it.
  normal_ = placed_;
  moved_.reset();
  target_.reset();
  BeginUndo();
  PutBack(*placed_);
}

// Once the window has shown, its position is the one the user last gave it: it is right while a
// refused state passes, and needs no word with the server, which may have gone.
std::pair<int, int> FormWindow::FramePosition() const {
  if (managed_ && moved_) return *moved_;
  if (managed_ && normal_) return *normal_;
  if (placed_) return *placed_;
  return {window_->x(), window_->y()};
}

// Keeps the frame's position while the window is its normal self, and takes back at once any
// state a window manager put it in that a fixed window does not have.
void FormWindow::Follow() {
  const WmStates states = ReadWmStates(*window_);
  if (!managed_) {
    if (!states.managed && !viewable_) return;
    // Window managers pull a window that lies partly off the screen back onto it when it is
    // first mapped, and some iconify it by a rule of their own: what they do to it from here
    // is taken back.
    managed_ = true;
    BeginUndo();
  }
  // Some window managers mark a window shown without the focus (in front, at start-up) as
  // wanting attention; it never does.
  if (states.demandsAttention) RemoveAttention(*window_);
  // Each request once for as long as what it answers lasts: a window manager sends many events
  // for one change.
  if (states.iconic) {
    BeginUndo();
    if (!asked_.iconic && MayAsk()) MapAgain(*window_);
    asked_.iconic = true;
    return;
  }
  asked_.iconic = false;
  if (!viewable_) return;
  const FrameGeometry frame = ReadFrameGeometry(*window_);
  const bool sizeState = states.maximised || states.fullscreen;
  if (sizeState || frame.clientWidth != width_ || frame.clientHeight != height_) {
    // Only the state is taken back; the window manager then gives the window its own size
    // again, and where it puts it is looked at then. A move asked for meanwhile would be undone
    // by the window manager's own restoring, or mixed into it (fluxbox). A size of another kind
    // without a state is a window manager on its way into one: the state follows.
    BeginUndo();
    bool& asked = sizeState ? asked_.sizeState : asked_.size;
    if (!asked && MayAsk()) RemoveSizeStates(*window_);
    asked = true;
    return;
  }
  asked_.sizeState = asked_.size = false;
  FollowPosition({frame.x, frame.y});
}

// The window at its own size, mapped and in no state: where it is, or why it is not there.
void FormWindow::FollowPosition(std::pair<int, int> at) {
  const Clock::time_point now = Clock::now();
  if (moved_ && now - movedAt_ >= kSettle) normal_ = std::exchange(moved_, std::nullopt);
  if (target_) {
    if (at == *target_) {
      normal_ = at;
      askedFrom_.reset();
      refusedAt_.reset();
      // Where it belongs without a word from the program: nothing to wait for.
      if (requests_ == 0) target_.reset();
      if (!back_) lastUndo_ = now;
      back_ = true;
      return;
    }
    if (now - lastUndo_ < kSettle) {
      // The window manager's doing: asked back once for each place it puts the window, a
      // moment later. A move right before a state is the window manager's first step into it
      // (fluxbox), and a request then spoils its restoring.
      back_ = false;
      refusedAt_ = at;
      if (at == askedFrom_) return;
      if (!putBackDue_) {
        putBackDelay_.SetEnabled(true);
        return;
      }
      if (MayAsk()) {
        askedFrom_ = at;
        lastUndo_ = now;
        PutBack(*target_);
      }
      return;
    }
    // Quiet for a while: from here on, a move is the user's.
    target_.reset();
  }
  if (at == refusedAt_) return;
  refusedAt_.reset();
  requests_ = 0;
  if (moved_ ? at == *moved_ : at == normal_) return;
  moved_ = at;
  movedAt_ = now;
}

void FormWindow::BeginUndo() {
  const Clock::time_point now = Clock::now();
  // An undo goes on while the window manager still answers.
  if (target_ && now - lastUndo_ < kSettle) return;
  // A move just before a state is the window manager's first step into it (fluxbox).
  if (moved_ && now - movedAt_ >= kSettle) normal_ = moved_;
  moved_.reset();
  target_ = normal_ ? normal_ : placed_;
  back_ = false;
  askedFrom_.reset();
  lastUndo_ = now;
  requests_ = 0;
}

void FormWindow::PutBack(std::pair<int, int> at) {
  RestoreFrameTo(*window_, at.first, at.second, width_, height_);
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
  if (what == WindowEvent::Mapped) self->viewable_ = true;
  if (what == WindowEvent::Unmapped) self->viewable_ = false;
  Guarded([self] { self->Follow(); });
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
