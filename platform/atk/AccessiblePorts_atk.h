// What the Linux program and its accessibility module (libSorvaneAtk.so) tell each other: the
// window as a screen reader reads it, the event loop's descriptors and wake-ups, and the two
// moments worth telling of. Neither FLTK nor GLib is seen here.
#pragma once

#include <cstddef>
#include <string>

#include "core/AccessibleRows.h"

namespace sorvane::a11y {

// A rectangle in screen pixels.
struct ScreenRect {
  int x, y, width, height;
};

// A key the window got, as ATK's key-event listeners take it: X's key symbol, modifier state and
// key code, the text it types (UTF-8) and the server's time.
struct KeyEvent {
  bool press;
  unsigned symbol;
  unsigned state;
  unsigned keycode;
  std::string text;
  unsigned time;
};

// The window as it is at the moment the module asks. Texts are UTF-8.
class IView {
 public:
  virtual ~IView() = default;
  virtual std::string AppName() const = 0;
  virtual std::string Caption() const = 0;
  // Mapped on the screen.
  virtual bool Shown() const = 0;
  // Holding the keyboard focus.
  virtual bool Active() const = 0;
  // The language of the texts that are not the program's own (the menu's): "ja".
  virtual std::string TextLanguage() const = 0;
  // The language the rows' names are built in, the screen reader's: "ja" or "en".
  virtual std::string RowLanguage() const = 0;
  virtual ScreenRect Frame() const = 0;
  virtual ScreenRect MenuBar() const = 0;
  // The client area below the menu bar, where the rows lie.
  virtual ScreenRect Rows() const = 0;
  // The caption and the check mark of the entry layout::kMenu[index].
  virtual std::string EntryCaption(std::size_t index) const = 0;
  virtual bool Checked(std::size_t index) const = 0;
  // Picks the entry layout::kMenu[index] as a click would, once the call has returned.
  virtual void Pick(std::size_t index) = 0;
  // The row's key and duration in words ("F3, 30 seconds"), the same with the seconds it shows
  // after them ("F3, 30 seconds, 28"), and the seconds alone.
  virtual std::string RowName(int row) const = 0;
  virtual std::string RowNameAndValue(int row) const = 0;
  virtual std::string RowValue(int row) const = 0;
  virtual RowState State(int row) const = 0;
  virtual std::string Shortcut(int row) const = 0;
  virtual ScreenRect Row(int row) const = 0;
  // The row last restarted, where the focus rests; -1 before any key.
  virtual int Current() const = 0;
};

// The program's event loop as the module's main context uses it.
class ILoop {
 public:
  virtual ~ILoop() = default;
  // Wakes the module when the descriptor can be read or written; replaces what was asked
  // before for it.
  virtual void Watch(int fd, bool read, bool write) = 0;
  virtual void Unwatch(int fd) = 0;
  // Wakes the module after this many milliseconds, replacing the wake-up asked before; none
  // when negative.
  virtual void WakeIn(int milliseconds) = 0;
};

// The module as the program drives it.
class IBridge {
 public:
  virtual ~IBridge() = default;
  // Runs what the accessibility bus sent and what came due, then asks the loop for what to
  // watch next. Never waits.
  virtual void Pump() = 0;
  // Hands a key the window got to ATK's key-event listeners (a screen reader's) before the
  // program acts on it; true when one of them took it, and the program then does nothing.
  virtual bool Key(const KeyEvent& key) = 0;
  // The window took the keyboard focus, or lost it.
  virtual void Activated(bool active) = 0;
  // The row was restarted by its key; `previous` held the focus before (-1: none).
  virtual void RowRestarted(int row, int previous) = 0;
  virtual void RowFinished(int row) = 0;
  // The check mark of the entry layout::kMenu[index] was switched.
  virtual void CheckedChanged(std::size_t index) = 0;
  // The entry layout::kMenu[index] of the open menu is highlighted; -1 when the menu has
  // closed.
  virtual void Highlighted(int index) = 0;
};

// The module's one entry: starts the bridge on the bus that AT_SPI_BUS_ADDRESS names, with
// the view and the loop, which outlive it. Null when the bridge did not start.
using StartBridge = IBridge* (*)(IView& view, ILoop& loop);
constexpr const char* kModuleFile = "libSorvaneAtk.so";
constexpr const char* kStartSymbol = "SorvaneAtkStart";

}  // namespace sorvane::a11y
