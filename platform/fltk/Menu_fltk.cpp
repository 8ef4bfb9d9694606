// The menu tree turned into FLTK menu items: a submenu on the bar, a toggle entry, a divider
// and the close entry; no shortcuts.
#include "platform/fltk/Menu_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <string>

#include "core/DisplayScale.h"
#include "platform/fltk/Guard_fltk.h"
#include "platform/fltk/Palette_fltk.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane::fltk {

// The bar, which tells its owner when a menu it opened has closed.
class MenuBar::Bar : public Fl_Menu_Bar {
 public:
  Bar(MenuBar& owner, int width, int height) : Fl_Menu_Bar(0, 0, width, height), owner_(owner) {}
  int handle(int event) override {
    // A click or a shortcut runs the menu's own loop and returns once the menu has closed.
    const int handled = Fl_Menu_Bar::handle(event);
    if (event == FL_PUSH || event == FL_SHORTCUT) Guarded([this] { owner_.Closed(); });
    return handled;
  }

 private:
  MenuBar& owner_;
};

namespace {

// FLTK puts a fixed 4 pixels between a drop-down's entries. The entries' captions are drawn as a
// label type of our own, measured as much taller as the gap grows at a larger scale; drawing
// one tells the bar which entry the open menu highlights, which FLTK keeps to itself.
constexpr int kEntryGap = 4;
constexpr Fl_Labeltype kCaption = FL_FREE_LABELTYPE;
int extraGap = 0;
MenuBar* drawing = nullptr;  // the one menu bar, whose captions these are

}  // namespace

// FLTK draws a highlighted entry's caption in the colour that contrasts with the selection's;
// every other one in the bar's text colour.
void DrawCaption(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  fl_font(label->font, label->size);
  fl_color(label->color);
  fl_draw(label->value, x, y, w, h, align, label->image);
  if (drawing != nullptr) drawing->Drawn(label->value, label->color != drawing->bar_->textcolor());
}

namespace {

void MeasureCaption(const Fl_Label* label, int& w, int& h) {
  fl_font(label->font, label->size);
  fl_measure(label->value, w, h);
  h += extraGap;
}

// FLTK's raised bevel, which the drop-down takes from the menu bar, is two rings of one-pixel
// lines, each four greys for its bottom, right, top and left sides, outermost first. Where a
// line is thicker than a pixel the bar's bevel is a box type of our own that draws each ring as
// many times, inside each other.
constexpr const char* kRaisedRings = "AAWWMMTT";
constexpr int kRings = 2;
constexpr Fl_Boxtype kThickRaised = FL_FREE_BOXTYPE;
std::string thickRings;
int bevel = kRings;

void DrawThickRaised(int x, int y, int w, int h, Fl_Color color) {
  fl_frame2(thickRings.c_str(), x, y, w, h);
  fl_color(Fl::draw_box_active() ? color : fl_inactive(color));
  fl_rectf(x + bevel, y + bevel, w - 2 * bevel, h - 2 * bevel);
}

Fl_Boxtype RaisedBoxAt(int dpi) {
  const int thickness = layout::LineThickness(dpi);
  if (thickness <= 1) return FL_UP_BOX;
  thickRings.clear();
  for (int ring = 0; ring < kRings; ++ring)
    for (int i = 0; i < thickness; ++i) thickRings.append(kRaisedRings + 4 * ring, 4);
  bevel = kRings * thickness;
  // FLTK keeps a box type's insets in bytes; at the largest DPI (layout::kMaxDpi, lines ten
  // pixels thick) they are twenty and forty pixels.
  const auto inset = static_cast<uchar>(bevel);
  const auto across = static_cast<uchar>(2 * bevel);
  Fl::set_boxtype(kThickRaised, &DrawThickRaised, inset, inset, across, across);
  return kThickRaised;
}

}  // namespace

// Nothing else of the program takes the grab: a message box is modal instead.
bool DropDownOpen() { return Fl::grab() != nullptr; }

void DismissDropDown() {
  Fl_Window* dropDown = Fl::grab();
  if (dropDown == nullptr) return;
  // FLTK keeps the drop-down's state to itself; the Escape key is the one way in from outside.
  const int key = Fl::e_keysym;
  Fl::e_keysym = FL_Escape;
  dropDown->handle(FL_KEYBOARD);
  Fl::e_keysym = key;
}

void MenuItem::Attach(Fl_Menu_Bar& bar, Fl_Menu_Item& item) {
  bar_ = &bar;
  item_ = &item;
}

bool MenuItem::Checked() const { return item_ != nullptr && item_->value() != 0; }

void MenuItem::SetChecked(bool on) {
  if (item_ == nullptr) return;
  if (on)
    item_->set();
  else
    item_->clear();
  bar_->redraw();
  if (checked_) checked_();
}

MenuBar::MenuBar(int width, int height, int dpi, Click onClick)
    : onClick_(std::move(onClick)), bar_(std::make_unique<Bar>(*this, width, height)) {
  const Fl_Fontsize fontSize = FontSizeAt(dpi);
  extraGap = layout::ToDevice(kEntryGap, dpi) - kEntryGap;
  Fl::set_labeltype(kCaption, &DrawCaption, &MeasureCaption);
  drawing = this;
  bar_->textsize(fontSize);
  bar_->box(RaisedBoxAt(dpi));
  std::size_t next = 0;
  int level = 0;
  for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
    const layout::MenuEntry& entry = layout::kMenu[i];
    if (entry.separator) {
      // FLTK draws a divider below the entry that carries the flag.
      if (next > 0) items_[next - 1].flags |= FL_MENU_DIVIDER;
      continue;
    }
    while (level > entry.level) {
      items_[next++] = Fl_Menu_Item{};
      --level;
    }
    // Our captions hold neither '&' (a shortcut marker) nor '/' (a submenu path), and
    // Fl_Menu_Item takes the label as it is.
    captions_[i] = EncodeUtf8(entry.caption);
    Fl_Menu_Item& item = items_[next];
    item.text = captions_[i].c_str();
    item.callback_ = &MenuBar::Picked;
    item.user_data_ = this;
    item.labelsize_ = fontSize;
    item.labeltype_ = kCaption;
    const bool opensSubmenu =
        i + 1 < layout::kMenu.size() && layout::kMenu[i + 1].level > entry.level;
    if (opensSubmenu) {
      item.flags |= FL_SUBMENU;
      item.callback_ = nullptr;
      item.user_data_ = nullptr;
      ++level;
    }
    if (entry.checkable) item.flags |= FL_MENU_TOGGLE;
    ids_[next] = entry.id;
    entries_[i].Attach(*bar_, item);
    ++next;
  }
  while (level > 0) {
    items_[next++] = Fl_Menu_Item{};
    --level;
  }
  bar_->menu(items_.data());
}

MenuBar::~MenuBar() {
  Fl::remove_timeout(&MenuBar::TellHighlight, this);
  drawing = nullptr;
}

void MenuBar::Open() {
  if (DropDownOpen()) return;
  // As FLTK opens it for a shortcut of its first title.
  const Fl_Menu_Item* picked = items_[0].pulldown(bar_->x(), bar_->y(), bar_->w(), bar_->h(),
                                                  &items_[0], bar_.get(), nullptr, 1);
  bar_->picked(picked);
  Closed();
}

void MenuBar::Pick(std::size_t index) { onClick_(layout::kMenu[index].id); }

void MenuBar::Drawn(const char* text, bool highlighted) {
  // The bar draws its titles plain whatever the menu does; only a highlight tells.
  if (!highlighted || !DropDownOpen()) return;
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    if (captions_[i].empty() || captions_[i].c_str() != text) continue;
    if (highlight_ != static_cast<int>(i)) {
      highlight_ = static_cast<int>(i);
      // Told from the loop, not from inside the drawing.
      Fl::add_timeout(0.0, &MenuBar::TellHighlight, this);
    }
    return;
  }
}

void MenuBar::TellHighlight(void* data) {
  auto* self = static_cast<MenuBar*>(data);
  Guarded([self] {
    if (self->highlight_ == self->told_ || !DropDownOpen()) return;
    self->told_ = self->highlight_;
    if (self->highlighted_) self->highlighted_(self->told_);
  });
}

void MenuBar::Closed() {
  Fl::remove_timeout(&MenuBar::TellHighlight, this);
  highlight_ = -1;
  if (told_ == -1) return;
  told_ = -1;
  if (highlighted_) highlighted_(-1);
}

void MenuBar::OnChecked(const std::function<void(std::size_t index)>& checked) {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    entries_[i].OnChecked([checked, i] { checked(i); });
}

void MenuBar::Picked(Fl_Widget* widget, void* data) {
  Guarded([&] {
    auto* self = static_cast<MenuBar*>(data);
    const Fl_Menu_Item* item = static_cast<Fl_Menu_Bar*>(widget)->mvalue();
    if (item == nullptr) return;
    // FLTK flips a toggle entry before its callback; the in-front switch reads the mark as it
    // was and flips it itself.
    if (item->flags & FL_MENU_TOGGLE) const_cast<Fl_Menu_Item*>(item)->flags ^= FL_MENU_VALUE;
    const std::size_t index = static_cast<std::size_t>(item - self->items_.data());
    self->onClick_(self->ids_[index]);
  });
}

}  // namespace sorvane::fltk
