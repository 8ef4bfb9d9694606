// Application facts from /proc, the screen from FLTK, fl_alert, and dlopen of libKeyHook.so.
#include "platform/fltk/Services_fltk.h"
// clang-format off: before the X headers, whose None macro would replace Border::None.
#include "core/Layout.h"
// clang-format on

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/LineBreak.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane::fltk {
namespace {

constexpr const char* kHookFile = "libKeyHook.so";
// The reason the warning box gives when the executable's folder is unknown: nothing is loaded
// from anywhere else, and the settings are left alone.
constexpr const wchar_t* kFolderUnknown =
    L"the program's folder is unknown.\nNo settings are read or saved, and nothing is looked for "
    L"in any other folder.";

// The running executable's full path, or nothing when the system does not say: /proc is not
// mounted, or the path is longer than the kernel gives out (more than a page, reached through
// relative paths).
std::optional<std::string> ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      if (path.empty() || path.front() != '/') return std::nullopt;
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring DlError() {
  const char* text = dlerror();
  return DecodeUtf8(text != nullptr ? text : "unknown error");
}

}  // namespace

void SplitExecutablePath(const std::string& full, std::string& folder, std::string& baseName) {
  const std::size_t slash = full.rfind('/');
  const std::string file = full.substr(slash + 1);
  folder = slash == 0 ? "/" : full.substr(0, slash);
  // "Sorvane.bin" is Sorvane; a name that only begins with a dot keeps it.
  const std::size_t dot = file.rfind('.');
  baseName = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

AppInfo::AppInfo() {
  const std::optional<std::string> executable = ExecutablePath();
  if (!executable) return;
  std::string baseName;
  SplitExecutablePath(*executable, folder_, baseName);
  // The settings path goes back to these very bytes when it is opened, whatever they are.
  path_ = DecodePath(folder_);
  exeName_ = DecodePath(baseName);
}

std::int16_t AppInfo::Major() const { return SORVANE_VERSION_MAJOR; }
std::int16_t AppInfo::Minor() const { return SORVANE_VERSION_MINOR; }

float Screen::WidthTwips() const {
  fl_open_display();
  return layout::PixelsToTwips(DisplayWidth(fl_display, fl_screen));
}

bool Screen::MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                             std::int32_t cy) const {
  for (int i = 0; i < Fl::screen_count(); ++i) {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, i);
    if (x < sx + sw && sx < x + cx && y < sy + sh && sy < y + cy) return true;
  }
  return false;
}

namespace {

// A line's width in FLTK's current font.
class FontLineFit final : public ILineFit {
 public:
  explicit FontLineFit(double limit) : limit_(limit) {}
  bool Fits(const wchar_t* line, std::size_t length) const override {
    const std::string utf8 = EncodeUtf8(std::wstring(line, length));
    return fl_width(utf8.c_str(), static_cast<int>(utf8.size())) <= limit_;
  }

 private:
  double limit_;
};

}  // namespace

void WarningBox::Show(const std::wstring& text, int, const std::wstring& caption) {
  // fl_alert is FLTK's modal box with the warning mark and one button. It makes itself as wide
  // as the text's longest line; a long folder name would push it, and its button, past the
  // screen's edge, so the text is broken to fit the screen first.
  const std::string title = EncodeUtf8(caption);
  fl_message_title(title.c_str());
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h);
  fl_font(fl_message_font_, fl_message_size_ > 0 ? fl_message_size_ : FL_NORMAL_SIZE);
  const double limit = WarningTextWidth(w, dpi_);
  const std::wstring lines = BreakLines(text, FontLineFit(limit));
  fl_alert("%s", EncodeUtf8(lines).c_str());
}

HookLibrary::HookLibrary(const std::string& folder)
    : path_(folder.empty()  ? std::string()
            : folder == "/" ? folder + kHookFile
                            : folder + "/" + kHookFile) {}

HookLibrary::~HookLibrary() {
  // A library whose thread still runs stays loaded until the process ends.
  if (running_) (void)library_.Release();
}

bool HookLibrary::Load(std::wstring& error) {
  if (path_.empty()) {
    error = kFolderUnknown;
    return false;
  }
  // A full path: dlopen never searches for it.
  library_.Reset(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!library_) {
    error = DlError();
    return false;
  }
  auto* setHook = reinterpret_cast<void (*)(unsigned long)>(dlsym(library_.Get(), "SetHook"));
  auto* freeHook = setHook != nullptr
                       ? reinterpret_cast<void (*)()>(dlsym(library_.Get(), "FreeHook"))
                       : nullptr;
  if (setHook == nullptr || freeHook == nullptr) {
    error = DlError();
    library_.Reset();
    return false;
  }
  setHook_ = setHook;
  freeHook_ = freeHook;
  return true;
}

std::wstring HookLibrary::Path() const {
  return path_.empty() ? DecodeUtf8(kHookFile) : DecodeUtf8(path_);
}

void HookLibrary::SetHook(NativeHandle window) {
  running_ = true;
  setHook_(static_cast<unsigned long>(window));
}

void HookLibrary::FreeHook() {
  freeHook_();
  running_ = false;
}

}  // namespace sorvane::fltk
