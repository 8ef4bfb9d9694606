// The ports of the timer window's core: the small interfaces each backend implements, named
// after what the core needs. No toolkit or OS header may be included here.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane {

// A native window handle as a plain integer (an HWND or an X window id).
using NativeHandle = std::uintptr_t;

// The system colours the window uses, numbered as the Windows system colours.
enum class SysColor : int {
  Window = 5,
  WindowText = 8,
  BtnFace = 15,
  BtnShadow = 16,
  BtnText = 18,
  Hilight3D = 20,
};

// A windowless label of the form.
class ILabel {
 public:
  virtual ~ILabel() = default;
  // The text shown; the core reads back exactly what it wrote.
  virtual std::wstring Caption() const = 0;
  virtual void SetCaption(const std::wstring& text) = 0;
  // A text the label keeps but never shows.
  virtual std::wstring Tag() const = 0;
  virtual void SetTag(const std::wstring& text) = 0;
  // Width in client-area pixels; the left edge stays where it is.
  virtual void SetWidth(float pixels) = 0;
};

// The form's one timer; the backend calls Timer_bar_Timer at each tick while it is enabled.
class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual void SetInterval(int milliseconds) = 0;
};

// A menu entry whose check mark the core reads and writes.
class IMenuItem {
 public:
  virtual ~IMenuItem() = default;
  virtual bool Checked() const = 0;
  // Shows or hides the check mark at once.
  virtual void SetChecked(bool on) = 0;
};

// The form's own window.
class IFormWindow {
 public:
  virtual ~IFormWindow() = default;
  virtual void SetCaption(const std::wstring& text) = 0;
  // The handle given to the hook library and to the top-most placer.
  virtual NativeHandle Handle() const = 0;
  // Position of the outer frame on the screen and its outer size, in twips (15 per pixel).
  virtual float Left() const = 0;
  virtual float Top() const = 0;
  virtual void SetLeft(float twips) = 0;
  virtual void SetTop(float twips) = 0;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  // While on, lines go into the background image that every repaint shows again.
  virtual void SetPersistentDrawing(bool on) = 0;
  // A solid one-pixel line between two client-area pixel points, cut at the client edge.
  virtual void DrawLine(float x1, float y1, float x2, float y2, SysColor color) = 0;
  // Asks the toolkit to close the window: the unload event runs, then the window goes.
  virtual void Close() = 0;
};

// Puts the window into or out of the top-most band (the SetWindowPos call).
class ITopMost {
 public:
  virtual ~ITopMost() = default;
  static constexpr std::intptr_t kTopMost = -1;
  static constexpr std::intptr_t kNoTopMost = -2;
  static constexpr std::uint32_t kNoActivate = 0x10;
  static constexpr std::uint32_t kShowWindow = 0x40;
  // Switches the band, places the outer frame at (x, y) with size cx x cy pixels, and shows
  // the window if hidden, without activating it. The result is not looked at.
  virtual void SetWindowPos(NativeHandle window, std::intptr_t insertAfter, std::int32_t x,
                            std::int32_t y, std::int32_t cx, std::int32_t cy,
                            std::uint32_t flags) = 0;
};

// The screen the window lives on.
class IScreen {
 public:
  virtual ~IScreen() = default;
  // Width of the screen in twips.
  virtual float WidthTwips() const = 0;
  // Whether any part of this outer-frame rectangle (pixels) lies on any monitor.
  virtual bool MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                               std::int32_t cy) const = 0;
};

// The running program's own facts.
class IAppInfo {
 public:
  virtual ~IAppInfo() = default;
  virtual std::wstring Title() const = 0;
  virtual std::int16_t Major() const = 0;
  virtual std::int16_t Minor() const = 0;
  // Directory of the running executable, as the platform gives it (may end in a separator).
  virtual std::wstring Path() const = 0;
  // The executable's file name without its extension.
  virtual std::wstring ExeName() const = 0;
  // The platform's directory separator.
  virtual wchar_t DirSeparator() const = 0;
};

// A modal message box.
class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  static constexpr int kWarning = 48;  // an OK button and the warning icon
  // Returns when the user has dismissed the box.
  virtual void Show(const std::wstring& text, int style, const std::wstring& caption) = 0;
};

// Told when something worth telling a screen reader happens to a row (0..11); a tick that only
// counts down is not such a thing. Nobody is deleted through it, so its destructor is not
// virtual (which spares the Windows build a deleting destructor for each listener).
class IRowEvents {
 public:
  // The row's key restarted it; its time label already shows the duration.
  virtual void RowRestarted(int row) = 0;
  // The row counted down to zero at this tick.
  virtual void RowFinished(int row) = 0;

 protected:
  ~IRowEvents() = default;
};

// The keyboard-hook library beside the executable, loaded at its first use.
class IHookLibrary {
 public:
  virtual ~IHookLibrary() = default;
  // Loads the library by its full path and finds both entries. On failure returns false and
  // puts the platform's description of the error into `error`.
  virtual bool Load(std::wstring& error) = 0;
  // Full path of the library, for messages.
  virtual std::wstring Path() const = 0;
  // Whether Load succeeded; SetHook and FreeHook are called only then.
  virtual bool Loaded() const = 0;
  virtual void SetHook(NativeHandle window) = 0;
  virtual void FreeHook() = 0;
};

// The backend's event loop as the core's event entry ends it: the loops of the system's own
// that run inside it (a drop-down's, a move's, a warning box's), and the window whose going ends
// the program.
class IEventLoop {
 public:
  virtual ~IEventLoop() = default;
  // Takes down every warning box that is up, and shows none from here on.
  virtual void EndBoxes() = 0;
  // Ends a drop-down or a move, and the warning boxes when one is up (none shows after), since
  // their loops would outlive the window. False when one ends only once the event being handled
  // is done: the backend then hands the close in again when it has ended.
  virtual bool EndInnerLoops() = 0;
  // Destroys the window, which ends the event loop and the program.
  virtual void Quit() = 0;
  // Whether an error has ended the window; no event does anything from then on.
  virtual bool Gone() const = 0;
};

// A monotonic clock, for what must know how far apart two events came.
class IClock {
 public:
  virtual ~IClock() = default;
  // Nanoseconds of one monotonic clock, from any start.
  virtual std::int64_t Now() const = 0;
};

}  // namespace sorvane
