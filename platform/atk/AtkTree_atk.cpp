// The accessible objects as GObject types of ATK: every object answers for its name, role,
// children, states and place from the view at the moment it is asked; a row also answers for
// its value, a menu entry for its text and the text's language.
#include "platform/atk/AtkTree_atk.h"

#include <cstdlib>

#include "core/Layout.h"

namespace sorvane::atk {
namespace {

// The GObject instance of every object: ATK's own, and the node it speaks for.
struct Object {
  AtkObject parent;
  Node* node;
};
struct ObjectClass {
  AtkObjectClass parent;
};

// GLib calls in from C: nothing may be thrown back to it.
template <typename Result, typename Work>
Result Caught(Result fallback, Work work) noexcept {
  try {
    return work();
  } catch (...) {
    return fallback;
  }
}

Node* NodeOf(void* instance) { return static_cast<Object*>(instance)->node; }

const gchar* Name(AtkObject* object) {
  return Caught<const gchar*>(nullptr, [object]() -> const gchar* {
    Node& node = *NodeOf(object);
    const a11y::IView& view = *node.view;
    switch (node.kind) {
      case Kind::Application:
        node.name = view.AppName();
        break;
      case Kind::Frame:
        node.name = view.Caption();
        break;
      case Kind::Menu:
      case Kind::MenuEntry:
        node.name = view.EntryCaption(static_cast<std::size_t>(node.index));
        break;
      case Kind::Row:
        // With the time in it, as a toolkit names a list's row by the labels in it: what a
        // screen reader says of the row, and reads again when asked, is the time now.
        node.name = view.RowNameAndValue(node.index);
        break;
      case Kind::Notice:
        node.name = node.focus->noticeName;
        break;
      case Kind::MenuBar:
      case Kind::Separator:
      case Kind::Rows:
        return nullptr;
    }
    return node.name.c_str();
  });
}

const gchar* Description(AtkObject* object) {
  const Node& node = *NodeOf(object);
  if (node.kind == Kind::Notice) return node.focus->noticeText.c_str();
  return node.kind == Kind::Row ? node.description.c_str() : nullptr;
}

// The menu's texts are Japanese; the rows' and the notice's names are in the screen reader's
// language (Japanese or English); the rest is the program's own, built in English whatever the
// desktop's language (the caption, the program's name).
constexpr const char* kOwnLanguage = "en";

const gchar* Locale(AtkObject* object) {
  const Node& node = *NodeOf(object);
  switch (node.kind) {
    case Kind::Menu:
    case Kind::MenuEntry:
      return node.focus->language.c_str();
    case Kind::Row:
    case Kind::Notice:
      return node.focus->rowLanguage.c_str();
    case Kind::Application:
    case Kind::Frame:
    case Kind::MenuBar:
    case Kind::Separator:
    case Kind::Rows:
      break;
  }
  return kOwnLanguage;
}

gint ChildCount(AtkObject* object) { return static_cast<gint>(NodeOf(object)->children.size()); }

AtkObject* RefChild(AtkObject* object, gint i) {
  const std::vector<Node*>& children = NodeOf(object)->children;
  if (i < 0 || static_cast<std::size_t>(i) >= children.size()) return nullptr;
  return static_cast<AtkObject*>(g_object_ref(children[static_cast<std::size_t>(i)]->object));
}

gint IndexInParent(AtkObject* object) {
  const Node& node = *NodeOf(object);
  return node.parent != nullptr ? node.indexInParent : -1;
}

// Every object shows while the window does, the notice only once it has spoken; the focus rests
// on one object, and only while the window is active (Tree::FocusedObject).
AtkStateSet* RefStates(AtkObject* object) {
  AtkStateSet* states = atk_state_set_new();
  (void)Caught(0, [&] {
    const Node& node = *NodeOf(object);
    const a11y::IView& view = *node.view;
    const Focus& focus = *node.focus;
    if (node.kind == Kind::Application) return 0;
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    if (view.Shown() && (node.kind != Kind::Notice || focus.noticeShown)) {
      atk_state_set_add_state(states, ATK_STATE_VISIBLE);
      atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    const bool menuOpen = focus.highlighted >= 0;
    switch (node.kind) {
      case Kind::Frame:
        if (focus.active) atk_state_set_add_state(states, ATK_STATE_ACTIVE);
        break;
      case Kind::Menu:
      case Kind::MenuEntry:
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
        if (focus.active && focus.highlighted == node.index) {
          atk_state_set_add_state(states, ATK_STATE_FOCUSED);
          atk_state_set_add_state(states, ATK_STATE_SELECTED);
        }
        if (node.kind == Kind::Menu && menuOpen)
          atk_state_set_add_state(states, ATK_STATE_EXPANDED);
        if (layout::kMenu[static_cast<std::size_t>(node.index)].checkable) {
          atk_state_set_add_state(states, ATK_STATE_CHECKABLE);
          if (view.Checked(static_cast<std::size_t>(node.index)))
            atk_state_set_add_state(states, ATK_STATE_CHECKED);
        }
        break;
      case Kind::Rows:
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        if (focus.active && !menuOpen && view.Current() < 0)
          atk_state_set_add_state(states, ATK_STATE_FOCUSED);
        break;
      case Kind::Row:
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        if (focus.active && !menuOpen && view.Current() == node.index)
          atk_state_set_add_state(states, ATK_STATE_FOCUSED);
        if (view.State(node.index) == RowState::Running)
          atk_state_set_add_state(states, ATK_STATE_BUSY);
        break;
      case Kind::Application:
      case Kind::MenuBar:
      case Kind::Separator:
      case Kind::Notice:
        break;
    }
    return 0;
  });
  return states;
}

const char* StateText(RowState state) {
  switch (state) {
    case RowState::NotStarted:
      return "not-started";
    case RowState::Running:
      return "running";
    case RowState::Finished:
      return "finished";
  }
  return "";
}

AtkAttributeSet* Attribute(AtkAttributeSet* set, const char* name, const std::string& value) {
  auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attribute->name = g_strdup(name);
  attribute->value = g_strdup(value.c_str());
  return g_slist_append(set, attribute);
}

// A row's state in words, and its key as a shortcut, as web pages give them (keyshortcuts).
AtkAttributeSet* Attributes(AtkObject* object) {
  return Caught<AtkAttributeSet*>(nullptr, [object]() -> AtkAttributeSet* {
    const Node& node = *NodeOf(object);
    if (node.kind != Kind::Row) return nullptr;
    AtkAttributeSet* set = Attribute(nullptr, "state", StateText(node.view->State(node.index)));
    return Attribute(set, "keyshortcuts", node.view->Shortcut(node.index));
  });
}

a11y::ScreenRect ScreenRectOf(const Node& node) {
  const a11y::IView& view = *node.view;
  switch (node.kind) {
    case Kind::Frame:
      return view.Frame();
    case Kind::MenuBar:
    case Kind::Menu:
      return view.MenuBar();
    case Kind::Rows:
      return view.Rows();
    case Kind::Row:
      return view.Row(node.index);
    case Kind::Application:
    case Kind::MenuEntry:
    case Kind::Separator:
    case Kind::Notice:
      break;
  }
  return {0, 0, 0, 0};
}

void Extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
             AtkCoordType coords) {
  const a11y::ScreenRect r = Caught(a11y::ScreenRect{0, 0, 0, 0}, [&] {
    const Node& node = *NodeOf(component);
    a11y::ScreenRect rect = ScreenRectOf(node);
    a11y::ScreenRect origin{0, 0, 0, 0};
    if (coords == ATK_XY_WINDOW) origin = node.view->Frame();
    if (coords == ATK_XY_PARENT && node.parent != nullptr) origin = ScreenRectOf(*node.parent);
    rect.x -= origin.x;
    rect.y -= origin.y;
    return rect;
  });
  *x = r.x;
  *y = r.y;
  *width = r.width;
  *height = r.height;
}

double Seconds(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Deprecated in ATK, but what ATK's own accessible-value property reads.
void CurrentValue(AtkValue* value, GValue* result) {
  const double seconds = Caught(0.0, [value] {
    const Node& node = *NodeOf(value);
    return Seconds(node.view->RowValue(node.index));
  });
  *result = GValue{};
  g_value_init(result, G_TYPE_DOUBLE);
  g_value_set_double(result, seconds);
}

void ValueAndText(AtkValue* value, gdouble* number, gchar** text) {
  const std::string shown = Caught(std::string(), [value] {
    const Node& node = *NodeOf(value);
    return node.view->RowValue(node.index);
  });
  if (number != nullptr) *number = Seconds(shown);
  if (text != nullptr) *text = g_strdup(shown.c_str());
}

// A menu entry's caption is its text too, so that its text attribute `language` can say it is
// Japanese: that attribute, not an object's locale, is what a screen reader is to pick a voice
// by (Orca reads it, though its version 43 picks no voice by either). One line, one run of
// attributes, no caret to move and nothing selected.
std::string EntryText(AtkText* text) {
  return Caught(std::string(), [text] {
    const Node& node = *NodeOf(text);
    return node.view->EntryCaption(static_cast<std::size_t>(node.index));
  });
}

// The characters [start, end) of a UTF-8 text, end -1 meaning to its end, clamped to it.
gchar* Characters(const std::string& text, gint start, gint end) {
  const auto count = static_cast<gint>(g_utf8_strlen(text.c_str(), -1));
  if (end < 0 || end > count) end = count;
  start = CLAMP(start, 0, end);
  return g_utf8_substring(text.c_str(), start, end);
}

gchar* Text(AtkText* text, gint start, gint end) { return Characters(EntryText(text), start, end); }

gint CharacterCount(AtkText* text) {
  return static_cast<gint>(g_utf8_strlen(EntryText(text).c_str(), -1));
}

gunichar CharacterAt(AtkText* text, gint offset) {
  const std::string all = EntryText(text);
  if (offset < 0 || offset >= static_cast<gint>(g_utf8_strlen(all.c_str(), -1))) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(all.c_str(), offset));
}

// A character, or else the whole caption: it is one word, one sentence and one line.
gchar* Piece(AtkText* text, gint offset, bool character, gint* start, gint* end) {
  const std::string all = EntryText(text);
  const auto count = static_cast<gint>(g_utf8_strlen(all.c_str(), -1));
  *start = character ? CLAMP(offset, 0, count) : 0;
  *end = character ? MIN(*start + 1, count) : count;
  return Characters(all, *start, *end);
}

gchar* TextAt(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  return Piece(text, offset, boundary == ATK_TEXT_BOUNDARY_CHAR, start, end);
}

gint CaretOffset(AtkText*) { return 0; }
gint SelectionCount(AtkText*) { return 0; }

AtkAttributeSet* DefaultAttributes(AtkText* text) {
  return Caught<AtkAttributeSet*>(nullptr, [text]() -> AtkAttributeSet* {
    return Attribute(nullptr, atk_text_attribute_get_name(ATK_TEXT_ATTR_LANGUAGE),
                     NodeOf(text)->focus->language);
  });
}

AtkAttributeSet* RunAttributes(AtkText* text, gint, gint* start, gint* end) {
  *start = 0;
  *end = CharacterCount(text);
  return DefaultAttributes(text);
}

void InitText(gpointer iface, gpointer) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = &Text;
  text->get_character_count = &CharacterCount;
  text->get_character_at_offset = &CharacterAt;
  text->get_text_at_offset = &TextAt;
  text->get_caret_offset = &CaretOffset;
  text->get_n_selections = &SelectionCount;
  text->get_run_attributes = &RunAttributes;
  text->get_default_attributes = &DefaultAttributes;
}

void InitClass(gpointer klass, gpointer) {
  auto* object = static_cast<AtkObjectClass*>(klass);
  object->get_name = &Name;
  object->get_description = &Description;
  object->get_n_children = &ChildCount;
  object->ref_child = &RefChild;
  object->get_index_in_parent = &IndexInParent;
  object->ref_state_set = &RefStates;
  object->get_attributes = &Attributes;
  object->get_object_locale = &Locale;
}

void InitComponent(gpointer iface, gpointer) {
  static_cast<AtkComponentIface*>(iface)->get_extents = &Extents;
}

void InitValue(gpointer iface, gpointer) {
  auto* value = static_cast<AtkValueIface*>(iface);
  value->get_current_value = &CurrentValue;
  value->get_value_and_text = &ValueAndText;
}

// A menu entry's one action is the click that picks it; the program carries it out once the
// call has returned, as it does a click.
gboolean DoAction(AtkAction* action, gint i) {
  return Caught<gboolean>(FALSE, [action, i]() -> gboolean {
    Node& node = *NodeOf(action);
    if (i != 0) return FALSE;
    node.view->Pick(static_cast<std::size_t>(node.index));
    return TRUE;
  });
}
gint ActionCount(AtkAction*) { return 1; }
const gchar* ActionName(AtkAction*, gint i) { return i == 0 ? "click" : nullptr; }

void InitAction(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->do_action = &DoAction;
  action->get_n_actions = &ActionCount;
  action->get_name = &ActionName;
}

// Every object is a component; a row is a value besides, a menu entry an action and a text, the
// frame a window (whose activation a screen reader announces).
GType ObjectType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(ObjectClass);
    info.class_init = &InitClass;
    info.instance_size = sizeof(Object);
    const GType t =
        g_type_register_static(atk_object_get_type(), "SorvaneAccessible", &info, GTypeFlags{});
    GInterfaceInfo component{};
    component.interface_init = &InitComponent;
    g_type_add_interface_static(t, atk_component_get_type(), &component);
    return t;
  }();
  return type;
}

GType RowType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(ObjectClass);
    info.instance_size = sizeof(Object);
    const GType t =
        g_type_register_static(ObjectType(), "SorvaneAccessibleRow", &info, GTypeFlags{});
    GInterfaceInfo value{};
    value.interface_init = &InitValue;
    g_type_add_interface_static(t, atk_value_get_type(), &value);
    return t;
  }();
  return type;
}

GType SubType(const char* name, GType iface, GInterfaceInitFunc init) {
  GTypeInfo info{};
  info.class_size = sizeof(ObjectClass);
  info.instance_size = sizeof(Object);
  const GType t = g_type_register_static(ObjectType(), name, &info, GTypeFlags{});
  GInterfaceInfo added{};
  added.interface_init = init;
  g_type_add_interface_static(t, iface, &added);
  return t;
}

GType EntryType() {
  static const GType type = [] {
    const GType t = SubType("SorvaneAccessibleEntry", atk_action_get_type(), &InitAction);
    GInterfaceInfo text{};
    text.interface_init = &InitText;
    g_type_add_interface_static(t, atk_text_get_type(), &text);
    return t;
  }();
  return type;
}

GType FrameType() {
  static const GType type = SubType("SorvaneAccessibleFrame", atk_window_get_type(), nullptr);
  return type;
}

GType TypeOf(Kind kind) {
  switch (kind) {
    case Kind::Row:
      return RowType();
    case Kind::Menu:
    case Kind::MenuEntry:
      return EntryType();
    case Kind::Frame:
      return FrameType();
    case Kind::Application:
    case Kind::MenuBar:
    case Kind::Separator:
    case Kind::Rows:
    case Kind::Notice:
      break;
  }
  return ObjectType();
}

AtkRole RoleOf(Kind kind) {
  switch (kind) {
    case Kind::Application:
      return ATK_ROLE_APPLICATION;
    case Kind::Frame:
      return ATK_ROLE_FRAME;
    case Kind::MenuBar:
      return ATK_ROLE_MENU_BAR;
    case Kind::Menu:
      return ATK_ROLE_MENU;
    case Kind::MenuEntry:
      return ATK_ROLE_MENU_ITEM;
    case Kind::Separator:
      return ATK_ROLE_SEPARATOR;
    case Kind::Rows:
      return ATK_ROLE_LIST;
    case Kind::Row:
      return ATK_ROLE_LIST_ITEM;
    case Kind::Notice:
      return ATK_ROLE_NOTIFICATION;
  }
  return ATK_ROLE_UNKNOWN;
}

}  // namespace

Tree::Tree(a11y::IView& view) : view_(view) {
  focus_.language = view.TextLanguage();
  focus_.rowLanguage = view.RowLanguage();
  root_ = Add(Kind::Application, 0, nullptr);
  Node* frame = frame_ = Add(Kind::Frame, 0, root_);
  Node* bar = Add(Kind::MenuBar, 0, frame);
  Node* parent = bar;
  for (std::size_t i = 0; i < layout::kMenu.size(); ++i) {
    const layout::MenuEntry& entry = layout::kMenu[i];
    const bool opensSubmenu =
        i + 1 < layout::kMenu.size() && layout::kMenu[i + 1].level > entry.level;
    const Kind kind = opensSubmenu      ? Kind::Menu
                      : entry.separator ? Kind::Separator
                                        : Kind::MenuEntry;
    Node* node = Add(kind, static_cast<int>(i), entry.level == 0 ? bar : parent);
    if (kind == Kind::MenuEntry && entry.checkable)
      atk_object_set_role(node->object, ATK_ROLE_CHECK_MENU_ITEM);
    if (opensSubmenu) parent = node;
    entries_.push_back(node);
  }
  Node* list = list_ = Add(Kind::Rows, 0, frame);
  for (int row = 0; row < layout::kRows; ++row) rows_.push_back(Add(Kind::Row, row, list));
  notice_ = Add(Kind::Notice, 0, frame);
}

AtkObject* Tree::FocusedObject() const {
  if (!focus_.active) return nullptr;
  if (focus_.highlighted >= 0) return Entry(static_cast<std::size_t>(focus_.highlighted));
  const int row = view_.Current();
  return row >= 0 ? Row(row) : list_->object;
}

Tree::~Tree() {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) g_object_unref((*it)->object);
}

void Tree::Describe(int row, const std::string& text) {
  Node& node = *rows_[static_cast<std::size_t>(row)];
  if (node.description == text) return;
  node.description = text;
  g_object_notify(static_cast<GObject*>(static_cast<void*>(node.object)), "accessible-description");
}

Node* Tree::Add(Kind kind, int index, Node* parent) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  node->index = index;
  node->view = &view_;
  node->focus = &focus_;
  auto* object = static_cast<Object*>(g_object_new(TypeOf(kind), nullptr));
  object->node = node.get();
  node->object = &object->parent;
  atk_object_set_role(node->object, RoleOf(kind));
  if (parent != nullptr) {
    node->parent = parent;
    node->indexInParent = static_cast<int>(parent->children.size());
    parent->children.push_back(node.get());
    atk_object_set_parent(node->object, parent->object);
  }
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

}  // namespace sorvane::atk
