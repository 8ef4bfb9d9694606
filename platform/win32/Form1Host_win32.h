// The timer window on Win32: the real window built from the layout table, turning its messages
// into calls of Form1's handlers, and the owner of the program's message boxes.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "core/Form1.h"
#include "core/Layout.h"
#include "core/Ports.h"
#include "platform/win32/Canvas_win32.h"
#include "platform/win32/Label_win32.h"
#include "platform/win32/Menu_win32.h"
#include "platform/win32/Timer_win32.h"
#include "platform/win32/UniqueHandle_win32.h"

namespace sorvane::win32 {

// The WM_COMMAND id of a menu entry: this base plus the entry's place in layout::kMenu
// (M_FRONT 0x101, M_END 0x103).
constexpr UINT kFirstMenuCommand = 0x100;

class Form1Host final : public IFormWindow, public IRepaint, public IMessageBox {
 public:
  // Creates the window hidden, with its menu, labels and timer, its client area at the
  // layout's size. The window's messages reach this object only once it is whole.
  explicit Form1Host(HINSTANCE instance);
  Form1Host(const Form1Host&) = delete;
  Form1Host& operator=(const Form1Host&) = delete;
  ~Form1Host() override;

  HWND Window() const { return window_.Get(); }
  // The controls as Form1 takes them.
  Form1Controls Controls();
  // From here on the window's events reach the form's handlers.
  void Attach(Form1& form) { form_ = &form; }
  // Runs the form's start-up, then shows the window, or closes it when a close came meanwhile.
  void Load();
  // Whether the window ended through an error rather than a close.
  bool Failed() const { return failed_; }

  // A modal box owned by the window. None shows once a close has come during start-up or a box,
  // nor while the session ends: it would hold the program up.
  void Show(const std::wstring& text, int style, const std::wstring& caption) override;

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
  void Close() override;

  void Repaint(const RECT& area) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept;
  LRESULT Handle(HWND window, UINT message, WPARAM w, LPARAM l);
  void EndModalLoops();
  void KeyDown(WPARAM key);
  void Command(UINT id);
  void Fail(const std::wstring& description);
  UniqueMenu BuildMenu();
  void FitClientArea();
  void ChangeDpi(int dpi, const RECT* suggested);
  RECT Frame() const;
  void MoveTo(int x, int y);
  void FlushRepaint();

  UniqueWindow window_;  // first in, last out: every other member goes while it still lives
  Form1* form_ = nullptr;
  std::vector<Label> labels_;        // in the layout's paint order, row by row within each array
  std::vector<MenuItem> menuItems_;  // in the order of layout::kMenu
  std::optional<Timer> timer_;
  std::optional<Canvas> canvas_;
  std::vector<RECT> changed_;  // label rectangles to repaint once the handler has run
  int boxes_ = 0;              // message boxes up
  bool boxesEnded_ = false;    // by a close, which shows no more of them
  bool persistent_ = false;
  bool moving_ = false;  // while the program itself moves the window
  bool loading_ = false;
  bool closePending_ = false;  // a close that came during start-up, done once it has run
  bool sessionEnding_ = false;
  bool closing_ = false;
  bool failed_ = false;
};

}  // namespace sorvane::win32
