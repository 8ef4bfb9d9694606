// The Linux window on the accessibility bus, for screen readers: the bus looked for without
// waiting, and libSorvaneAtk.so loaded only once one answers.
#pragma once

#include <memory>
#include <string>

#include "core/AccessibleRows.h"
#include "core/Ports.h"
#include "platform/atk/AccessiblePorts_atk.h"
#include "platform/fltk/BusProbe_fltk.h"
#include "platform/fltk/FormWindow_fltk.h"
#include "platform/posix/UniqueHandle_posix.h"

namespace sorvane::fltk {

class Accessible final : public IRowEvents, private a11y::IView, private a11y::ILoop {
 public:
  // The window and its rows as `rows` reads them, drawn at `dpi`; the module is looked for in
  // `folder` (none when empty).
  Accessible(const AccessibleRows& rows, FormWindow& window, const IAppInfo& app,
             std::string folder, int dpi);
  ~Accessible() override;
  Accessible(const Accessible&) = delete;
  Accessible& operator=(const Accessible&) = delete;

  // Looks for the accessibility bus that the desktop announces, from the loop as it starts, and
  // again whenever the announcement on the root window changes until the bridge has started.
  // Returns at once: an announced bus is asked whether it answers, and the bridge starts once it
  // does and the window has drawn. A bus that stays silent, refuses or goes is left alone.
  void Start();
  // The check mark of the entry layout::kMenu[index] was switched.
  void CheckedChanged(std::size_t index);

  void RowRestarted(int row) override;
  void RowFinished(int row) override;

 private:
  static void Look(void* data);
  static void LoadLater(void* data);
  // Loads the module and starts the bridge, once.
  void Load();
  // Every X event before FLTK sees it: the window's keys, handed to the module first (1 when
  // a screen reader took one, which FLTK then never sees), and the window's focus.
  static int Event(void* event, void* data);
  static void PickLater(void* data);
  static void Wake(void* data);
  static void Ready(int fd, void* data);

  std::string AppName() const override;
  std::string Caption() const override;
  bool Shown() const override;
  bool Active() const override;
  std::string TextLanguage() const override { return "ja"; }
  std::string RowLanguage() const override;
  a11y::ScreenRect Frame() const override;
  a11y::ScreenRect MenuBar() const override;
  a11y::ScreenRect Rows() const override;
  std::string EntryCaption(std::size_t index) const override;
  bool Checked(std::size_t index) const override;
  void Pick(std::size_t index) override;
  std::string RowName(int row) const override;
  std::string RowNameAndValue(int row) const override;
  std::string RowValue(int row) const override;
  RowState State(int row) const override { return rows_.State(row); }
  std::string Shortcut(int row) const override;
  a11y::ScreenRect Row(int row) const override;
  int Current() const override { return rows_.Current(); }

  void Watch(int fd, bool read, bool write) override;
  void Unwatch(int fd) override;
  void WakeIn(int milliseconds) override;

  const AccessibleRows& rows_;
  FormWindow& window_;
  const IAppInfo& app_;
  std::string folder_;
  int dpi_;
  std::string address_;
  std::unique_ptr<BusProbe> probe_;
  posix::UniqueLibrary module_;
  std::unique_ptr<a11y::IBridge> bridge_;
  int focused_ = -1;
  int toPick_ = -1;  // the entry an accessible action picks once its call has returned
  bool watching_ = false;
  bool drawn_ = false;     // the window's first frame is drawn
  bool answered_ = false;  // the bus answered
  bool loaded_ = false;
};

}  // namespace sorvane::fltk
