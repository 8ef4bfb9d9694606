// The timer window on FLTK and X11.
//
// The core runs Form_Load before the window is shown and hands the window's handle to the hook
// library there, so the X window is made unmapped first and FLTK adopts it; showing it later
// only maps it, at the position start-up restored, with nothing flashing elsewhere before.
#include "platform/fltk/FormWindow_fltk.h"

#include <FL/Fl.H>

#include "platform/fltk/Guard_fltk.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/fltk/XWindow_fltk.h"
#include "platform/posix/Utf8_posix.h"
#include "window/Layout.h"

namespace sorvane::fltk {
namespace {

constexpr std::int16_t kFirstKeyCode = 112;  // F1
constexpr int kFunctionKeys = 12;
constexpr std::int16_t kShift = 1, kCtrl = 2, kAlt = 4;
constexpr std::uint32_t kNoMove = 0x2;

std::int16_t ShiftState() {
  const int state = Fl::event_state();
  return static_cast<std::int16_t>(((state & FL_SHIFT) ? kShift : 0) |
                                   ((state & FL_CTRL) ? kCtrl : 0) | ((state & FL_ALT) ? kAlt : 0));
}

}  // namespace

class MainWindow : public Fl_Double_Window {
 public:
  MainWindow(int width, int height) : Fl_Double_Window(width, height) {}
  FormWindow::KeyDown keyDown;

  int handle(int event) override {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
      const int key = Fl::event_key();
      if (key >= FL_F + 1 && key <= FL_F + kFunctionKeys) {
        const auto code = static_cast<std::int16_t>(kFirstKeyCode + (key - (FL_F + 1)));
        const std::int16_t shift = ShiftState();
        Guarded([&] {
          if (keyDown) keyDown(code, shift);
        });
        return 1;
      }
      // No other key means anything here; above all, Escape does not close the window.
      if (event == FL_KEYBOARD || key == FL_Escape) return 1;
    }
    return Fl_Double_Window::handle(event);
  }
};

FormWindow::FormWindow(MenuBar::Click onMenu) {
  const int width = layout::kClientWidth;
  const int height = kMenuBarHeight + layout::kClientHeight;
  window_ = std::make_unique<MainWindow>(width, height);
  window_->box(FL_FLAT_BOX);
  window_->color(ColorOf(layout::kWindowBackground));
  window_->copy_label(EncodeUtf8(layout::kInitialCaption).c_str());
  window_->begin();
  menu_ = std::make_unique<MenuBar>(width, kMenuBarHeight, std::move(onMenu));
  canvas_ = new LabelCanvas(0, kMenuBarHeight);
  window_->end();
  window_->resizable(nullptr);
  window_->size_range(width, height, width, height);
  window_->callback(&FormWindow::CloseBox, this);
}

FormWindow::~FormWindow() { Fl::remove_system_handler(&FormWindow::WatchMap); }

void FormWindow::OnKeyDown(KeyDown keyDown) { window_->keyDown = std::move(keyDown); }

void FormWindow::Create() {
  CreateUnmappedXWindow(*window_);
  canvas_->CreateBackground();
  Fl::add_system_handler(&FormWindow::WatchMap, this);
}

void FormWindow::Show(bool activate) {
  if (mapped_ || !window_->shown()) return;
  mapped_ = true;
  if (!activate) MapWithoutFocus(*window_);
  window_->show();
  FlushDisplay();
}

void FormWindow::Destroy() {
  Fl::remove_system_handler(&FormWindow::WatchMap);
  while (Fl_Window* window = Fl::first_window()) window->hide();
}

void FormWindow::SetAbove(bool on) {
  if (!window_->shown()) return;
  fltk::SetAbove(*window_, mapped_, on);
}

void FormWindow::MoveFrame(int x, int y) {
  placed_ = std::make_pair(x, y);
  if (window_->shown()) MoveFrameTo(*window_, x, y);
}

std::pair<int, int> FormWindow::FramePosition() const {
  if (mapSeen_ && window_->shown()) {
    int x = 0, y = 0;
    ClientOrigin(*window_, x, y);
    const FrameExtents frame = ReadFrameExtents(*window_);
    return {x - frame.left, y - frame.top};
  }
  if (placed_) return *placed_;
  return {window_->x(), window_->y()};
}

void FormWindow::SetCaption(const std::wstring& text) {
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
  const FrameExtents frame = ReadFrameExtents(*window_);
  return layout::PixelsToTwips(window_->w() + frame.left + frame.right);
}

float FormWindow::Height() const {
  const FrameExtents frame = ReadFrameExtents(*window_);
  return layout::PixelsToTwips(window_->h() + frame.top + frame.bottom);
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

int FormWindow::WatchMap(void* event, void* data) {
  auto* self = static_cast<FormWindow*>(data);
  if (self->mapSeen_ || !IsMapNotifyOf(event, *self->window_)) return 0;
  self->mapSeen_ = true;
  // FLTK and window managers pull a window that lies partly off the screen back onto it when
  // it is first mapped: put a restored position back once.
  if (self->placed_ && self->FramePosition() != *self->placed_)
    self->MoveFrame(self->placed_->first, self->placed_->second);
  return 0;
}

void TopMost::SetWindowPos(NativeHandle, std::intptr_t insertAfter, std::int32_t x, std::int32_t y,
                           std::int32_t, std::int32_t, std::uint32_t flags) {
  if (insertAfter == kTopMost) window_.SetAbove(true);
  if (insertAfter == kNoTopMost) window_.SetAbove(false);
  // The window's size is fixed: cx and cy, the outer size it already has, are not applied.
  if (!(flags & kNoMove)) window_.MoveFrame(x, y);
  if (flags & kShowWindow) window_.Show(!(flags & kNoActivate));
}

}  // namespace sorvane::fltk
