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

#include "core/Placement.h"
#include "core/Ports.h"
#include "platform/fltk/Canvas_fltk.h"
#include "platform/fltk/Menu_fltk.h"
#include "platform/fltk/Timer_fltk.h"

namespace sorvane::fltk {

class MainWindow;
class PlacementTrace;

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
  // Hands an event to the placement rules and carries out what they ask.
  void Follow(WindowChange change);
  void Carry(const PlacementRequests& requests);
  std::int64_t NowMs() const;

  // The window's fixed size in device pixels: the menu bar and the client area at the scale.
  int width_;
  int height_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<MenuBar> menu_;  // destroyed first: its bar leaves the window on its own
  LabelCanvas* canvas_ = nullptr;  // owned by the window
  std::string caption_;
  std::function<void()> closeRequest_;
  std::function<void()> connectionLost_;
  // The placement rules' clock counts from here, on the monotonic clock.
  std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
  Placement placement_;
  Timer putBackDelay_{Placement::kPutBackDelayMs, false};
  // With SORVANE_PLACEMENT_TRACE set, every event and request the placement rules are given,
  // written to that file as it comes (the unit tests replay such traces).
  std::unique_ptr<PlacementTrace> trace_;
  bool mapped_ = false;  // shown: Show has mapped it
  bool lost_ = false;    // the X server has gone: nothing more is sent to it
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
