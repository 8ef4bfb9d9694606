// The timer window on Win32: the real window built from the layout table, its window procedure,
// and the window-layer operations the core uses.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Layout.h"
#include "core/Ports.h"
#include "platform/win32/Accessible_win32.h"
#include "platform/win32/Canvas_win32.h"
#include "platform/win32/Label_win32.h"
#include "platform/win32/Menu_win32.h"
#include "platform/win32/Timer_win32.h"
#include "platform/win32/UniqueHandle_win32.h"
#include "platform/win32/WarningBox_win32.h"

namespace sorvane {
struct Form1Controls;
}

namespace sorvane::win32 {

// What the window's messages come to, for whoever hands them on to the form.
class IWindowEvents {
 public:
  // A key pressed: its virtual-key code, which is the core's key code, and the core's shift bits.
  virtual void KeyDown(std::int16_t keyCode, std::int16_t shift) = 0;
  // The function key F`n` (1 to 12) handed over by another process.
  virtual void Press(int n) = 0;
  virtual void Command(layout::MenuId id) = 0;
  virtual void Tick() = 0;
  // Every way of closing: the close box, Alt+F4, a WM_CLOSE from outside, Close. It is for the
  // receiver to run the shut-down and Destroy the window.
  virtual void CloseRequest() = 0;
  // The session ends (WM_ENDSESSION): a close that no box may hold up.
  virtual void SessionEnds() = 0;

 protected:
  ~IWindowEvents() = default;
};

class FormWindow final : public IFormWindow, public IRepaint {
 public:
  // Creates the window hidden, with its menu, labels and timer, its client area at the
  // layout's size. The window's messages reach this object only once it is whole.
  FormWindow(HINSTANCE instance, IWindowEvents& events);
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  ~FormWindow() override;

  // Null once the window has gone.
  HWND Window() const { return window_.Get(); }
  // The labels, timer and menu entries as Form1 takes them.
  Form1Controls Controls();
  // The program's warning boxes, owned by the window.
  WarningBox& Box() { return box_; }
  // What the form tells of its rows, for screen readers.
  IRowEvents& RowEvents() { return accessible_->Rows(); }
  // Shows the window unless it shows already.
  void Show();
  // Its WM_NCDESTROY lets go of the handle.
  void Destroy();
  // A drop-down, a move of the window or a message box runs a message loop of its own, which
  // would go on after the window has gone and keep the program running: each is ended.
  void EndModalLoops();
  // Whether the window ended through an error rather than a close.
  bool Failed() const { return failed_; }

  void SetCaption(const std::wstring& text) override;
  NativeHandle Handle() const override;
  float Left() const override;
  float Top() const override;
  void SetLeft(float twips) override;
  void SetTop(float twips) override;
  float Width() const override;
  float Height() const override;
  void SetPersistentDrawing(bool on) override { persistent_ = on; }
  void DrawLine(float x1, float y1, float x2, float y2, SysColor color) override;
  void Close() override { events_.CloseRequest(); }

  void Repaint(const RECT& area) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept;
  static LRESULT CALLBACK MenuKeys(int code, WPARAM w, LPARAM l) noexcept;
  LRESULT OnMessage(HWND window, UINT message, WPARAM w, LPARAM l);
  void KeyDown(WPARAM key);
  void Fail(const std::wstring& description);
  void FitClientArea();
  void ChangeDpi(int dpi, const RECT* suggested);
  RECT Frame() const;
  void MoveTo(int x, int y);
  void FlushRepaint();

  UniqueWindow window_;  // first in, last out: every other member goes while it still lives
  IWindowEvents& events_;
  WarningBox box_;
  MenuBar menu_;
  std::vector<Label> labels_;  // in the layout's paint order, row by row within each array
  std::optional<Timer> timer_;
  std::optional<Canvas> canvas_;
  std::optional<AccessibleWindow> accessible_;  // reads the labels at the canvas's scale
  UniqueHook menuKeys_;  // F1..F12 while a menu of the window's runs its own loop
  RECT changed_{};       // device pixels to draw once the handler has run; empty: none
  bool persistent_ = false;
  bool moving_ = false;  // while the program itself moves the window
  bool failed_ = false;
};

}  // namespace sorvane::win32
