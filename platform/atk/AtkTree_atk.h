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

enum class Kind { Application, Frame, MenuBar, Menu, MenuEntry, Separator, Rows, Row };

// One object of the tree and what it reads from the view. Its texts are kept between calls, as
// ATK hands them out without copying.
struct Node {
  Kind kind = Kind::Application;
  int index = 0;  // the row, or the entry's place in layout::kMenu
  const a11y::IView* view = nullptr;
  Node* parent = nullptr;
  int indexInParent = 0;
  std::vector<Node*> children;
  AtkObject* object = nullptr;  // one reference, the tree's
  std::string name;
  // A row's time label as it was at the last moment told: its text once the row reached zero,
  // empty from its restart on.
  std::string description;
};

class Tree {
 public:
  explicit Tree(const a11y::IView& view);
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  AtkObject* Root() const { return root_->object; }
  AtkObject* Row(int row) const { return rows_[static_cast<std::size_t>(row)]->object; }
  // Sets a row's description and tells of it when it changed.
  void Describe(int row, const std::string& text);
  // The object of the entry layout::kMenu[index].
  AtkObject* Entry(std::size_t index) const { return entries_[index]->object; }

 private:
  Node* Add(Kind kind, int index, Node* parent);

  const a11y::IView& view_;
  std::vector<std::unique_ptr<Node>> nodes_;
  Node* root_ = nullptr;
  std::vector<Node*> rows_;
  std::vector<Node*> entries_;
};

}  // namespace sorvane::atk
