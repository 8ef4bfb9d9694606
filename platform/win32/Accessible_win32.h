// The timer window for screen readers on Win32 (Active Accessibility): the client area as a
// list of the twelve rows, answered to WM_GETOBJECT, and the events that tell of a restart or
// a row reaching zero. UI Automation clients read it through the system's bridge from it.
#pragma once

#include <windows.h>

#include <string>

#include "core/AccessibleRows.h"
#include "core/Ports.h"
#include "platform/UniqueHandle.h"
#include "platform/win32/Canvas_win32.h"

namespace sorvane::win32 {

// The rows' COM object, counted by its references.
class RowsObject;
void ReleaseRowsObject(RowsObject* object);
using RowsObjectReference = UniqueHandle<RowsObject*, &ReleaseRowsObject>;

class AccessibleWindow final : private IRowEvents {
 public:
  // The rows of these controls as the window `window` draws them at the canvas's scale.
  AccessibleWindow(HWND window, const Form1Controls& controls, const Canvas& canvas);
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;
  ~AccessibleWindow();

  // What the form tells of its rows; the window's events follow from it.
  IRowEvents& Rows() { return rows_; }
  // The answer to WM_GETOBJECT for the window or for the notice's window (`asked`): true with
  // `result` set when the request was for the window's client area or for the notice, false
  // for everything the default procedure answers.
  bool GetObject(HWND asked, WPARAM w, LPARAM l, LRESULT& result);
  // The window got (true) or lost the keyboard focus.
  void FocusChanged(bool gained);
  // The window is going: every client still holding the object gets an error from now on.
  void Disconnect();

 private:
  void RowRestarted(int row) override;
  void RowFinished(int row) override;
  // An event of the row in the list.
  void Notify(DWORD event, int row) const;

  HWND window_;
  AccessibleRows rows_;
  const Canvas& canvas_;
  RowsObjectReference object_;   // from the first request on
  RowsObjectReference notice_;   // the notice of a row at zero, from the first request on
  std::wstring noticeText_;      // the notice's name: "F3, 30 seconds, 0"
  HWND noticeWindow_ = nullptr;  // the notice's hidden window, from the first zero to Disconnect
  bool comEntered_ = false;      // this thread entered COM's apartment for the object
  int focusTold_ = -1;           // the row whose focus event went out since the focus came
};

}  // namespace sorvane::win32
