// The accessibility bus found without waiting, libSorvaneAtk.so loaded once it answers, and
// the window, its menu and rows read for it; the module's main context runs from FLTK's loop.
#include "platform/fltk/Accessible_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <dlfcn.h>

#include <cstdlib>
#include <optional>

#include "core/DisplayScale.h"
#include "core/Layout.h"
#include "platform/fltk/Guard_fltk.h"
#include "platform/fltk/Menu_fltk.h"
#include "platform/posix/Utf8_posix.h"
#include "platform/x11/XDisplay_x11.h"

namespace sorvane::fltk {
namespace {

// How long a bus that was announced may take to answer before it is left alone for this run.
constexpr double kBusAnswerSeconds = 5.0;
constexpr int kMaxAddress = 4096;
constexpr const char* kBusProperty = "AT_SPI_BUS";
// The bus is looked for as the loop starts, and the module loaded once it has answered and the
// window's first frame is drawn, so that the frame comes no later; a window that never draws
// (started iconic) has it loaded this long after the answer.
constexpr double kUndrawnLoadSeconds = 0.2;

// The accessibility bus's address: AT_SPI_BUS_ADDRESS, or what the bus launcher put on the
// root window (AT_SPI_BUS). Two round trips to the X server and no D-Bus call: a session bus
// that hangs cannot hold the start-up.
std::string AnnouncedBus() {
  const char* disabled = std::getenv("NO_AT_BRIDGE");
  if (disabled != nullptr && std::string(disabled) == "1") return {};
  const char* given = std::getenv("AT_SPI_BUS_ADDRESS");
  if (given != nullptr && *given != '\0') return given;
  return x11::RootText(fl_display, kBusProperty, kMaxAddress);
}

a11y::ScreenRect Offset(const layout::LabelRect& r, int x, int y) {
  return {x + r.x, y + r.y, r.width, r.height};
}

}  // namespace

Accessible::Accessible(const AccessibleRows& rows, FormWindow& window, const IAppInfo& app,
                       std::string folder, int dpi)
    : rows_(rows), window_(window), app_(app), folder_(std::move(folder)), dpi_(dpi) {
  window_.Menu().OnHighlighted([this](int index) {
    if (bridge_) bridge_->Highlighted(index);
  });
  window_.Canvas().OnFirstDraw([this] {
    drawn_ = true;
    // Once the frame is on the screen: the drawing is copied there after it returns.
    Fl::add_timeout(0.0, &Accessible::LoadLater, this);
  });
}

Accessible::~Accessible() {
  window_.Menu().OnHighlighted(nullptr);
  window_.Canvas().OnFirstDraw(nullptr);
  if (watching_) Fl::remove_system_handler(&Accessible::Event);
  Fl::remove_timeout(&Accessible::Look, this);
  Fl::remove_timeout(&Accessible::PickLater, this);
  Fl::remove_timeout(&Accessible::LoadLater, this);
  bridge_.reset();
  // Its GObject types cannot be taken back: the module stays until the process ends.
  (void)module_.Release();
}

void Accessible::Start() {
  if (folder_.empty()) return;
  Fl::add_timeout(0.0, &Accessible::Look, this);
  // A bus started later (a screen reader started after the program) is announced on the root
  // window: its property event has the program look again.
  x11::WatchRootProperties(fl_display);
  Fl::add_system_handler(&Accessible::Event, this);
  watching_ = true;
}

void Accessible::Look(void* data) {
  auto* self = static_cast<Accessible*>(data);
  Guarded([self] {
    self->probe_.reset();
    self->address_ = AnnouncedBus();
    if (self->address_.empty()) return;
    self->probe_ =
        std::make_unique<BusProbe>(self->address_, kBusAnswerSeconds, [self](bool answered) {
          if (!answered) return;
          self->answered_ = true;
          if (self->drawn_)
            self->Load();
          else
            Fl::add_timeout(kUndrawnLoadSeconds, &Accessible::LoadLater, self);
        });
  });
}

void Accessible::LoadLater(void* data) {
  auto* self = static_cast<Accessible*>(data);
  Guarded([self] {
    if (self->answered_) self->Load();
  });
}

void Accessible::Load() {
  if (loaded_) return;
  loaded_ = true;
  Fl::remove_timeout(&Accessible::LoadLater, this);
  const std::string path =
      folder_ == "/" ? folder_ + a11y::kModuleFile : folder_ + "/" + a11y::kModuleFile;
  module_.Reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!module_) return;
  auto* start = reinterpret_cast<a11y::StartBridge>(dlsym(module_.Get(), a11y::kStartSymbol));
  if (start == nullptr) return;
  // The bridge connects to the bus that answered, and looks nowhere else.
  (void)setenv("AT_SPI_BUS_ADDRESS", address_.c_str(), 1);
  bridge_.reset(start(*this, *this));
}

int Accessible::Event(void* event, void* data) {
  auto* self = static_cast<Accessible*>(data);
  if (!self->loaded_ && x11::RootPropertyChanged(fl_display, event, kBusProperty)) {
    Look(self);
    return 0;
  }
  if (!self->bridge_) return 0;
  const auto window = static_cast<x11::WindowId>(self->window_.Handle());
  const int focus = x11::FocusChangeOf(event, window);
  if (focus >= 0) {
    Guarded([self, focus] { self->bridge_->Activated(focus == 1); });
    return 0;
  }
  const std::optional<x11::KeyFacts> key = x11::TypedKeyOf(fl_display, event);
  // The window's keys and its drop-down's, which holds the grab.
  if (!key || fl_find(static_cast<Window>(key->window)) == nullptr) return 0;
  bool taken = false;
  Guarded([&] {
    taken = self->bridge_->Key({key->press, static_cast<unsigned>(key->symbol), key->state,
                                key->keycode, key->text, static_cast<unsigned>(key->time)});
  });
  return taken ? 1 : 0;
}

void Accessible::Pick(std::size_t index) {
  toPick_ = static_cast<int>(index);
  Fl::remove_timeout(&Accessible::PickLater, this);
  Fl::remove_timeout(&Accessible::LoadLater, this);
  Fl::add_timeout(0.0, &Accessible::PickLater, this);
}

void Accessible::PickLater(void* data) {
  auto* self = static_cast<Accessible*>(data);
  Guarded([self] {
    const int index = self->toPick_;
    self->toPick_ = -1;
    if (index < 0) return;
    // A pick from the open menu is the menu's own: it closes first, as a click on it would.
    if (DropDownOpen()) DismissDropDown();
    self->window_.Menu().Pick(static_cast<std::size_t>(index));
  });
}

void Accessible::CheckedChanged(std::size_t index) {
  if (bridge_) bridge_->CheckedChanged(index);
}

void Accessible::RowRestarted(int row) {
  const int previous = focused_;
  focused_ = row;
  if (bridge_) bridge_->RowRestarted(row, previous);
}

void Accessible::RowFinished(int row) {
  if (bridge_) bridge_->RowFinished(row);
}

void Accessible::Wake(void* data) {
  auto* self = static_cast<Accessible*>(data);
  Guarded([self] {
    if (self->bridge_) self->bridge_->Pump();
  });
}

void Accessible::Ready(int, void* data) { Wake(data); }

void Accessible::Watch(int fd, bool read, bool write) {
  Fl::remove_fd(fd);
  const int when = (read ? FL_READ : 0) | (write ? FL_WRITE : 0);
  if (when != 0) Fl::add_fd(fd, when, &Accessible::Ready, this);
}

void Accessible::Unwatch(int fd) { Fl::remove_fd(fd); }

void Accessible::WakeIn(int milliseconds) {
  Fl::remove_timeout(&Accessible::Wake, this);
  if (milliseconds >= 0) Fl::add_timeout(milliseconds / 1000.0, &Accessible::Wake, this);
}

std::string Accessible::AppName() const { return EncodeUtf8(app_.Title()); }

std::string Accessible::Caption() const {
  const Fl_Window* shown = fl_find(static_cast<Window>(window_.Handle()));
  return shown != nullptr && shown->label() != nullptr ? shown->label() : std::string();
}

bool Accessible::Shown() const {
  const Fl_Window* shown = fl_find(static_cast<Window>(window_.Handle()));
  return shown != nullptr && shown->visible() != 0;
}

bool Accessible::Active() const {
  const x11::WindowId focus = x11::FocusedWindow(fl_display);
  return focus != 0 && focus == static_cast<x11::WindowId>(window_.Handle());
}

a11y::ScreenRect Accessible::Frame() const {
  const Fl_Window* shown = fl_find(static_cast<Window>(window_.Handle()));
  if (shown == nullptr) return {0, 0, 0, 0};
  return {shown->x(), shown->y(), shown->w(), shown->h()};
}

a11y::ScreenRect Accessible::MenuBar() const {
  a11y::ScreenRect bar = Frame();
  bar.height = layout::ToDevice(FormWindow::kMenuBarHeight, dpi_);
  return bar;
}

a11y::ScreenRect Accessible::Rows() const {
  const a11y::ScreenRect frame = Frame();
  const int menu = layout::ToDevice(FormWindow::kMenuBarHeight, dpi_);
  return {frame.x, frame.y + menu, frame.width, frame.height - menu};
}

std::string Accessible::EntryCaption(std::size_t index) const {
  return EncodeUtf8(layout::kMenu[index].caption);
}

bool Accessible::Checked(std::size_t index) const {
  return window_.Menu().ItemAt(index)->Checked();
}

std::string Accessible::RowName(int row) const { return EncodeUtf8(rows_.SpokenName(row)); }

std::string Accessible::RowNameAndValue(int row) const {
  return EncodeUtf8(rows_.SpokenNameAndValue(row));
}

std::string Accessible::RowLanguage() const {
  return rows_.Language() == SpokenLanguage::Japanese ? "ja" : "en";
}

std::string Accessible::RowValue(int row) const { return EncodeUtf8(rows_.Value(row)); }

std::string Accessible::Shortcut(int row) const { return EncodeUtf8(rows_.Shortcut(row)); }

a11y::ScreenRect Accessible::Row(int row) const {
  const a11y::ScreenRect area = Rows();
  return Offset(rows_.Bounds(row, dpi_), area.x, area.y);
}

}  // namespace sorvane::fltk
