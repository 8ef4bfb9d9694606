// The window's accessible objects for ATK, inside libSorvaneAtk.so: the application, its frame,
// the menu bar with its drop-down, and the list of the twelve rows.
#pragma once

#include <atk/atk.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/atk/AccessiblePorts_atk.h"

namespace sorvane::atk {

enum class Kind {
  Application,
  Frame,
  MenuBar,
  Menu,
  MenuEntry,
  Separator,
  Rows,
  Row,
  // What a screen reader speaks whatever has the focus, even another program: a row at zero.
  Notice
};

// Where the accessible focus rests, and what the notice says; the tree's, read by every object.
struct Focus {
  bool active = false;   // the window holds the keyboard focus
  int highlighted = -1;  // the open menu's highlighted entry, in layout::kMenu
  bool noticeShown = false;
  std::string noticeName;
  std::string noticeText;
  std::string language;     // of the menu's texts
  std::string rowLanguage;  // of the rows' and the notice's names
};

// One object of the tree and what it reads from the view. Its texts are kept between calls, as
// ATK hands them out without copying.
struct Node {
  Kind kind = Kind::Application;
  int index = 0;  // the row, or the entry's place in layout::kMenu
  a11y::IView* view = nullptr;
  const Focus* focus = nullptr;
  Node* parent = nullptr;
  int indexInParent = 0;
  std::vector<Node*> children;
  AtkObject* object = nullptr;  // one reference, the tree's
  std::string name;
  // A row's description: empty but for the moment a restart of the row that has the focus is
  // told, when it is the time the row starts from.
  std::string description;
};

class Tree {
 public:
  explicit Tree(a11y::IView& view);
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  AtkObject* Root() const { return root_->object; }
  AtkObject* Frame() const { return frame_->object; }
  AtkObject* List() const { return list_->object; }
  AtkObject* Notice() const { return notice_->object; }
  Focus& Focused() { return focus_; }
  // The object that holds the accessible focus: the highlighted entry while the menu is open,
  // else the row last restarted, else the list; null while the window is not active.
  AtkObject* FocusedObject() const;
  AtkObject* Row(int row) const { return rows_[static_cast<std::size_t>(row)]->object; }
  // Sets a row's description and tells of it when it changed.
  void Describe(int row, const std::string& text);
  // The object of the entry layout::kMenu[index].
  AtkObject* Entry(std::size_t index) const { return entries_[index]->object; }

 private:
  Node* Add(Kind kind, int index, Node* parent);

  a11y::IView& view_;
  Focus focus_;
  std::vector<std::unique_ptr<Node>> nodes_;
  Node* root_ = nullptr;
  Node* frame_ = nullptr;
  Node* list_ = nullptr;
  Node* notice_ = nullptr;
  std::vector<Node*> rows_;
  std::vector<Node*> entries_;
};

}  // namespace sorvane::atk
