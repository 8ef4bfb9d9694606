// The window's menu bar, built from the layout's menu tree, and its entries as the core sees
// them.
#pragma once

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "core/Layout.h"
#include "core/Ports.h"

namespace sorvane::fltk {

// Whether a drop-down is open. FLTK then runs the drop-down's own event loop, with the drop-down
// holding the grab, until the drop-down ends.
bool DropDownOpen();
// Ends the open drop-down as Escape would, with nothing picked; its loop returns once the event
// being handled is done.
void DismissDropDown();

class MenuItem : public IMenuItem {
 public:
  MenuItem() = default;
  void Attach(Fl_Menu_Bar& bar, Fl_Menu_Item& item);
  bool Checked() const override;
  void SetChecked(bool on) override;
  // Runs after every SetChecked.
  void OnChecked(std::function<void()> checked) { checked_ = std::move(checked); }

 private:
  Fl_Menu_Bar* bar_ = nullptr;
  Fl_Menu_Item* item_ = nullptr;
  std::function<void()> checked_;
};

class MenuBar {
 public:
  using Click = std::function<void(layout::MenuId)>;
  // A one-line menu bar across the top of the window, its entries and their drop-down drawn at
  // `dpi`; `onClick` runs for every pick.
  MenuBar(int width, int height, int dpi, Click onClick);
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // The entry layout::kMenu[index].
  IMenuItem* ItemAt(std::size_t index) { return &entries_[index]; }
  // Runs with the entry's index in layout::kMenu whenever the core sets a check mark.
  void OnChecked(const std::function<void(std::size_t index)>& checked);

 private:
  static void Picked(Fl_Widget* widget, void* data);

  // One FLTK item per entry that is not a separator, the submenu's end marker and the
  // array's end marker.
  static constexpr std::size_t kItems = layout::kMenu.size() + 2;
  std::array<std::string, layout::kMenu.size()> captions_;
  std::array<Fl_Menu_Item, kItems> items_{};
  std::array<MenuItem, layout::kMenu.size()> entries_;
  std::array<layout::MenuId, kItems> ids_{};
  Click onClick_;
  Fl_Menu_Bar bar_;
};

}  // namespace sorvane::fltk
