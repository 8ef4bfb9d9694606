// fl_alert with the core's line breaker, measured in FLTK's message font.
#include "platform/fltk/WarningBox_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <string>

#include "core/LineBreak.h"
#include "platform/posix/Utf8_posix.h"

namespace sorvane::fltk {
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
  if (ended_) return;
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
  const std::string message = EncodeUtf8(lines);
  showing_ = true;
  fl_alert("%s", message.c_str());
  showing_ = false;
}

void WarningBox::End() {
  ended_ = true;
  if (!showing_) return;
  // fl_alert runs the event loop until its window is hidden; the icon is the one part of that
  // window FLTK hands out.
  if (Fl_Window* box = fl_message_icon()->window()) box->hide();
}

}  // namespace sorvane::fltk
