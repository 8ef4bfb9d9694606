// The timer window: twelve countdown rows on F1..F12, its start-up, shut-down and menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Seam.h"
#include "window/Layout.h"

namespace sorvane {

// The controls the window was created with, as the backend built them from the layout.
struct Form1Controls {
  std::array<ILabel*, layout::kRows> Lbl_Key{};
  std::array<ILabel*, layout::kRows> Lbl_Time{};
  std::array<ILabel*, layout::kRows> Lbl_Bar{};
  std::array<ILabel*, layout::kRows> Lbl_Bar2{};
  ITimer* Timer_bar = nullptr;
  IMenuItem* M_MENU = nullptr;
  IMenuItem* M_FRONT = nullptr;
  IMenuItem* M_SEP01 = nullptr;
  IMenuItem* M_END = nullptr;
};

// What the window reaches outside itself through.
struct Form1Services {
  IFormWindow* window = nullptr;
  ITopMost* topMost = nullptr;
  IScreen* screen = nullptr;
  const IAppInfo* app = nullptr;
  IHookLibrary* hook = nullptr;
  IMessageBox* messageBox = nullptr;
};

class Form1 {
 public:
  Form1(const Form1Controls& controls, const Form1Services& services);

  // Control arrays, indexed by row 0..11, and the other controls.
  std::array<ILabel*, layout::kRows> Lbl_Key;
  std::array<ILabel*, layout::kRows> Lbl_Time;
  std::array<ILabel*, layout::kRows> Lbl_Bar;
  std::array<ILabel*, layout::kRows> Lbl_Bar2;
  ITimer* Timer_bar;
  IMenuItem* M_MENU;
  IMenuItem* M_FRONT;
  IMenuItem* M_SEP01;
  IMenuItem* M_END;

  // Event handlers, called by the backend.
  void Form_Load();
  // The backend passes Cancel as 0 and keeps the window open if it comes back non-zero.
  void Form_Unload(std::int16_t& Cancel);
  void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
  void Timer_bar_Timer();
  void M_FRONT_Click();
  void M_END_Click();

  // Whether the shut-down sequence has run; it runs once however the window is closed.
  bool Unloaded() const { return unloaded_; }

 private:
  void CountDownRow(ILabel& time, ILabel& cover);
  void DrawSeparator();
  void SetCaption();
  void AttachHook();
  void InitRows();
  void RestoreWindow();

  Form1Services services_;
  bool unloaded_ = false;
};

// The caption: title, " Ver", the major version, "." and the minor version in two digits.
std::wstring CaptionText(const std::wstring& title, std::int16_t major, std::int16_t minor);

// The key label's text: the key part of four characters, then "(", the duration and "s)".
std::wstring KeyText(int row, const std::wstring& duration);

// The duration text of a settings value, clamped to 0..32767 when its rounded value lies
// outside that range.
std::wstring DurationText(const std::wstring& setting);

}  // namespace sorvane
