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
  FormWindowFltk::KeyDown keyDown;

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

FormWindowFltk::FormWindowFltk(MenuBar::Click onMenu) {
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
  window_->callback(&FormWindowFltk::CloseBox, this);
}

FormWindowFltk::~FormWindowFltk() { Fl::remove_system_handler(&FormWindowFltk::WatchMap); }

void FormWindowFltk::OnKeyDown(KeyDown keyDown) { window_->keyDown = std::move(keyDown); }

void FormWindowFltk::Create() {
  CreateUnmappedXWindow(*window_);
  canvas_->CreateBackground();
  Fl::add_system_handler(&FormWindowFltk::WatchMap, this);
}

void FormWindowFltk::Show(bool activate) {
  if (mapped_ || !window_->shown()) return;
  mapped_ = true;
  if (!activate) MapWithoutFocus(*window_);
  window_->show();
  FlushDisplay();
}

void FormWindowFltk::Destroy() {
  Fl::remove_system_handler(&FormWindowFltk::WatchMap);
  while (Fl_Window* window = Fl::first_window()) window->hide();
}

void FormWindowFltk::SetAbove(bool on) {
  if (!window_->shown()) return;
  fltk::SetAbove(*window_, mapped_, on);
}

void FormWindowFltk::MoveFrame(int x, int y) {
  placed_ = std::make_pair(x, y);
  if (window_->shown()) MoveFrameTo(*window_, x, y);
}

std::pair<int, int> FormWindowFltk::FramePosition() const {
  if (mapSeen_ && window_->shown()) {
    int x = 0, y = 0;
    ClientOrigin(*window_, x, y);
    const FrameExtents frame = ReadFrameExtents(*window_);
    return {x - frame.left, y - frame.top};
  }
  if (placed_) return *placed_;
  return {window_->x(), window_->y()};
}

void FormWindowFltk::SetCaption(const std::wstring& text) {
  window_->copy_label(EncodeUtf8(text).c_str());
}

NativeHandle FormWindowFltk::Handle() const {
  return static_cast<NativeHandle>(WindowId(*window_));
}

float FormWindowFltk::Left() const { return layout::PixelsToTwips(FramePosition().first); }
float FormWindowFltk::Top() const { return layout::PixelsToTwips(FramePosition().second); }

void FormWindowFltk::SetLeft(float twips) {
  MoveFrame(layout::TwipsToPixels(twips), FramePosition().second);
}
void FormWindowFltk::SetTop(float twips) {
  MoveFrame(FramePosition().first, layout::TwipsToPixels(twips));
}

float FormWindowFltk::Width() const {
  const FrameExtents frame = ReadFrameExtents(*window_);
  return layout::PixelsToTwips(window_->w() + frame.left + frame.right);
}

float FormWindowFltk::Height() const {
  const FrameExtents frame = ReadFrameExtents(*window_);
  return layout::PixelsToTwips(window_->h() + frame.top + frame.bottom);
}

void FormWindowFltk::Close() {
  if (closeRequest_) closeRequest_();
}

void FormWindowFltk::CloseBox(Fl_Widget*, void* data) {
  // FLTK closes a window on Escape through this callback too; only the frame's close counts.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  auto* self = static_cast<FormWindowFltk*>(data);
  Guarded([self] { self->Close(); });
}

int FormWindowFltk::WatchMap(void* event, void* data) {
  auto* self = static_cast<FormWindowFltk*>(data);
  if (self->mapSeen_ || !IsMapNotifyOf(event, *self->window_)) return 0;
  self->mapSeen_ = true;
  // FLTK and window managers pull a window that lies partly off the screen back onto it when
  // it is first mapped: put a restored position back once.
  if (self->placed_ && self->FramePosition() != *self->placed_)
    self->MoveFrame(self->placed_->first, self->placed_->second);
  return 0;
}

void TopMostFltk::SetWindowPos(NativeHandle, std::intptr_t insertAfter, std::int32_t x,
                               std::int32_t y, std::int32_t, std::int32_t, std::uint32_t flags) {
  if (insertAfter == kTopMost) window_.SetAbove(true);
  if (insertAfter == kNoTopMost) window_.SetAbove(false);
  // The window's size is fixed: cx and cy, the outer size it already has, are not applied.
  if (!(flags & kNoMove)) window_.MoveFrame(x, y);
  if (flags & kShowWindow) window_.Show(!(flags & kNoActivate));
}

}  // namespace sorvane::fltk
