// The timer window: twelve countdown rows on F1..F12, its start-up, shut-down and menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Layout.h"
#include "core/Ports.h"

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

// The controls as a backend keeps them: labelAt(i) is the label at LabelIndex order i (array
// by array in the layout's paint order, row by row), itemAt(i) the menu entry kMenu[i].
template <typename LabelAt, typename ItemAt>
Form1Controls ControlsOf(LabelAt labelAt, ITimer* timer, ItemAt itemAt) {
  Form1Controls controls;
  for (const layout::LabelStyle& style : layout::kLabelStyles) {
    for (int row = 0; row < layout::kRows; ++row) {
      ILabel* label = labelAt(layout::LabelIndex(style.array, row));
      const auto i = static_cast<std::size_t>(row);
      switch (style.array) {
        case layout::LabelArray::Key:
          controls.Lbl_Key[i] = label;
          break;
        case layout::LabelArray::Bar:
          controls.Lbl_Bar[i] = label;
          break;
        case layout::LabelArray::Cover:
          controls.Lbl_Bar2[i] = label;
          break;
        case layout::LabelArray::Time:
          controls.Lbl_Time[i] = label;
          break;
      }
    }
  }
  controls.Timer_bar = timer;
  for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
    IMenuItem* item = itemAt(i);
    switch (layout::kMenu[i].id) {
      case layout::MenuId::Menu:
        controls.M_MENU = item;
        break;
      case layout::MenuId::Front:
        controls.M_FRONT = item;
        break;
      case layout::MenuId::Sep01:
        controls.M_SEP01 = item;
        break;
      case layout::MenuId::End:
        controls.M_END = item;
        break;
    }
  }
  return controls;
}

// What the window reaches outside itself through.
struct Form1Services {
  IFormWindow* window = nullptr;
  ITopMost* topMost = nullptr;
  IScreen* screen = nullptr;
  const IAppInfo* app = nullptr;
  IHookLibrary* hook = nullptr;
  IMessageBox* messageBox = nullptr;
  // Told of restarts and rows reaching zero; none when null.
  IRowEvents* rowEvents = nullptr;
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

  // Event handlers, called through Form1Events, which decides when each may run.
  void Form_Load();
  // Cancel comes in as 0; the window stays open if it comes back non-zero.
  void Form_Unload(std::int16_t& Cancel);
  void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
  void Timer_bar_Timer();
  void M_FRONT_Click();
  void M_END_Click();

  // Whether the shut-down sequence has run; it runs once however the window is closed.
  bool Unloaded() const { return unloaded_; }

 private:
  // True when the row reached zero at this tick.
  bool CountDownRow(ILabel& time, ILabel& cover);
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
