// Reading and using the timer window's menu from outside its process, by what shows on screen.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Pixels_win32.h"

namespace driver {

// The menu bar's strip above the client area, on the screen.
RECT MenuBarArea(HWND window);

// Whether the menu bar shows exactly this caption (and nothing else).
bool MenuBarShows(HWND window, const std::wstring& caption, std::string& why);
// The middle of what the menu bar shows: where a person clicks to open its menu.
POINT MenuBarCentre(HWND window);

// One look at an open drop-down: its entries top to bottom, "text" or "separator", with the
// screen rows of each text entry and whether a check mark shows left of it.
struct DropDown {
  HWND window = nullptr;
  std::vector<std::string> entries;
  std::vector<RECT> texts;  // screen rectangles of the text entries, in order
  bool firstChecked = false;
  bool Matches(const std::vector<std::wstring>& captions, std::string& why) const;
  std::vector<Mask> masks;  // ink of each text entry, check mark area left out
};

// Clicks the menu bar's entry and reads the drop-down it opens.
bool OpenDropDown(HWND window, DropDown& dropDown, std::string& why);
// Closes an open drop-down with Escape, as a person would.
bool CloseDropDown(HWND window, const DropDown& dropDown);

}  // namespace driver
