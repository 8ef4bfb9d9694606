// The window's menu bar, built from the layout's menu tree, and its entries as the core sees
// them.
#pragma once

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>

#include <array>
#include <functional>
#include <memory>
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
  using Highlight = std::function<void(int index)>;
  // A one-line menu bar across the top of the window, its entries and their drop-down drawn at
  // `dpi`; `onClick` runs for every pick.
  MenuBar(int width, int height, int dpi, Click onClick);
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // The entry layout::kMenu[index].
  IMenuItem* ItemAt(std::size_t index) { return &entries_[index]; }
  // Runs with the entry's index in layout::kMenu whenever the core sets a check mark.
  void OnChecked(const std::function<void(std::size_t index)>& checked);
  // Runs with the index in layout::kMenu of the entry the open menu highlights, as it draws
  // it, and with -1 once the menu has closed.
  void OnHighlighted(Highlight highlighted) { highlighted_ = std::move(highlighted); }
  // Opens the menu from the keyboard, its first title highlighted, and returns once it has
  // closed; the arrows, Enter and Escape work it as in a click-opened one.
  void Open();
  // Picks the entry layout::kMenu[index] as a click on it would.
  void Pick(std::size_t index);

 private:
  class Bar;
  static void Picked(Fl_Widget* widget, void* data);
  static void TellHighlight(void* data);
  friend void DrawCaption(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align);
  // An entry was drawn, highlighted or not, its caption `text`.
  void Drawn(const char* text, bool highlighted);
  void Closed();

  // One FLTK item per entry that is not a separator, the submenu's end marker and the
  // array's end marker.
  static constexpr std::size_t kItems = layout::kMenu.size() + 2;
  std::array<std::string, layout::kMenu.size()> captions_;
  std::array<Fl_Menu_Item, kItems> items_{};
  std::array<MenuItem, layout::kMenu.size()> entries_;
  std::array<layout::MenuId, kItems> ids_{};
  Click onClick_;
  Highlight highlighted_;
  int highlight_ = -1;  // the entry drawn highlighted last while the menu is open
  int told_ = -1;       // what highlighted_ was last given
  std::unique_ptr<Bar> bar_;
};

}  // namespace sorvane::fltk
