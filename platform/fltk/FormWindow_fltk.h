// The timer window of the Linux build: an FLTK double-buffered window with the menu bar and
// the label canvas, offering the window-layer operations the core uses.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/Ports.h"
#include "platform/fltk/Canvas_fltk.h"
#include "platform/fltk/Menu_fltk.h"
#include "platform/fltk/Timer_fltk.h"

namespace sorvane::fltk {

class MainWindow;

class FormWindow : public IFormWindow {
 public:
  using KeyDown = std::function<void(std::int16_t keyCode, std::int16_t shift)>;
  // The menu bar's height in logical pixels; the client area lies below it.
  static constexpr int kMenuBarHeight = 24;

  // The window drawn at `dpi`, one scale for its whole life.
  FormWindow(MenuBar::Click onMenu, int dpi);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  LabelCanvas& Canvas() { return *canvas_; }
  MenuBar& Menu() { return *menu_; }
  void OnKeyDown(KeyDown keyDown);
  // Every way of closing (the frame's close button, Close, a signal) comes here.
  void OnCloseRequest(std::function<void()> close) { closeRequest_ = std::move(close); }
  // Runs when the X server has gone (the session ended); the program then ends. The window's
  // position and check mark read there are the last ones the window knew.
  void OnConnectionLost(std::function<void()> lost) { connectionLost_ = std::move(lost); }

  // Makes the X window, unmapped, so that the handle exists before the window is shown.
  void Create();
  // Maps the window at the position given so far, once; later calls do nothing.
  void Show(bool activate);
  // Closes every window of the program, which ends the event loop.
  void Destroy();
  // Switches _NET_WM_STATE_ABOVE.
  void SetAbove(bool on);
  // Places the outer frame's top left corner, in device pixels at any scale.
  void MoveFrame(int x, int y);
  // Whether the frame's top left corner lies at (x, y), or would when the window shows.
  bool FrameAt(int x, int y) const { return FramePosition() == std::make_pair(x, y); }

  void SetCaption(const std::wstring& text) override;
  NativeHandle Handle() const override;
  float Left() const override;
  float Top() const override;
  void SetLeft(float twips) override;
  void SetTop(float twips) override;
  float Width() const override;
  float Height() const override;
  void SetPersistentDrawing(bool on) override { canvas_->SetPersistentDrawing(on); }
  void DrawLine(float x1, float y1, float x2, float y2, SysColor color) override {
    canvas_->DrawLine(x1, y1, x2, y2, color);
  }
  void Close() override;

 private:
  static void CloseBox(Fl_Widget* widget, void* data);
  static int WatchWindow(void* event, void* data);
  static int ConnectionLost(void* data);
  std::pair<int, int> FramePosition() const;
  void Follow();
  void FollowPosition(std::pair<int, int> at);
  void BeginUndo();
  bool MayAsk() { return ++requests_ <= kMaxRequests; }
  void PutBack(std::pair<int, int> at);

  using Clock = std::chrono::steady_clock;
  // A window manager that will not let go gets asked a few times, not forever.
  static constexpr int kMaxRequests = 8;
  // How long after a request of the program, or after the window was last seen back in place,
  // a move is still the window manager's answer rather than the user's: fluxbox restores a
  // window from fullscreen itself, after the program has put it back.
  static constexpr Clock::duration kSettle = std::chrono::milliseconds(500);
  // How long a put-back waits for what else the window manager does with the window.
  static constexpr int kPutBackDelayMs = 100;

  // The window's fixed size in device pixels: the menu bar and the client area at the scale.
  int width_;
  int height_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<MenuBar> menu_;  // destroyed first: its bar leaves the window on its own
  LabelCanvas* canvas_ = nullptr;  // owned by the window
  std::string caption_;
  std::function<void()> closeRequest_;
  std::function<void()> connectionLost_;
  std::optional<std::pair<int, int>> placed_;  // frame position asked for, in pixels
  // What closing saves: the position the user last gave the window (the settings file's, or the
  // last move), or where the window manager placed it when there was none.
  std::optional<std::pair<int, int>> normal_;
  // While the program takes back what a window manager did to the window (pulled it onto the
  // screen at mapping, put it in a state it refuses): where the window belongs. Positions seen
  // meanwhile are not the user's.
  std::optional<std::pair<int, int>> target_;
  std::optional<std::pair<int, int>> askedFrom_;  // where the window was at the last request
  // A move seen while no undo went on: the user's, unless a state follows within kSettle.
  std::optional<std::pair<int, int>> moved_;
  Clock::time_point movedAt_{};
  // Where the window manager keeps the window against the program's requests: not a move by
  // the user either.
  std::optional<std::pair<int, int>> refusedAt_;
  // The last request, or when the window came back to target_.
  Clock::time_point lastUndo_{};
  bool back_ = false;  // at target_ since the last request
  Timer putBackDelay_{kPutBackDelayMs, false};
  bool putBackDue_ = false;  // the delay has passed
  int requests_ = 0;         // since the window was last its normal self by the user's will
  // What the window manager has been asked to take back while it lasts.
  struct {
    bool iconic = false, sizeState = false, size = false;
  } asked_;
  bool mapped_ = false;    // shown: Show has mapped it
  bool managed_ = false;   // the window manager has taken it on
  bool viewable_ = false;  // mapped now, not iconified
  bool lost_ = false;      // the X server has gone: nothing more is sent to it
};

// The in-front switch: the band, the frame's position, and showing without the focus. The
// window keeps its fixed size whatever size is asked for.
class TopMost : public ITopMost {
 public:
  explicit TopMost(FormWindow& window) : window_(window) {}
  void SetWindowPos(NativeHandle window, std::intptr_t insertAfter, std::int32_t x, std::int32_t y,
                    std::int32_t cx, std::int32_t cy, std::uint32_t flags) override;

 private:
  FormWindow& window_;
};

}  // namespace sorvane::fltk
