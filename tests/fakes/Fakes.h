// Recording stand-ins for every port of the core, sharing one journal of calls, so the unit
// tests drive the real Form1, Form1Events and Mod_IniFile.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Form1.h"
#include "core/Form1Events.h"
#include "core/Ports.h"
#include "settings/Mod_IniFile.h"
#include "settings/ProfileStorePort.h"

namespace fakes {

using sorvane::NativeHandle;
using sorvane::SysColor;

// One line per call, in order, e.g. "read Window/Top" or "SetWindowPos 5 -1 100 60 200 299 80".
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

// The characters of a wide text. wchar_t is 32 bits on Linux and 16 on Windows, where a
// character outside the Basic Multilingual Plane is a surrogate pair: the pair is one character
// here too, so that both builds see the same text. A lone surrogate stands for itself.
inline std::u32string CodePoints(const std::wstring& w) {
  std::u32string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    auto c = static_cast<char32_t>(w[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size()) {
        auto low = static_cast<char32_t>(w[i + 1]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
    }
    out += c;
  }
  return out;
}

inline std::wstring FromCodePoints(const std::u32string& s) {
  std::wstring out;
  for (char32_t c : s) {
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

// ASCII for the journal; every other character is one '?'.
inline std::string Narrow(const std::wstring& w) {
  std::string s;
  for (char32_t c : CodePoints(w)) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-8 as the Linux store reads it, without its checks for overlong forms: a sequence cut
// short (as by a read cut at a byte count) gives one U+FFFD for the bytes it has.
inline std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i++]);
    const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 1) {
      out += b;
      continue;
    }
    char32_t c = b & (0x3F >> (length > 0 ? length - 1 : 0));
    int taken = 1;
    while (length > 0 && taken < length && i < s.size() &&
           (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
      ++taken;
    }
    out += length > 0 && taken == length ? c : 0xFFFD;
  }
  return out;
}

class FakeLabel : public sorvane::ILabel {
 public:
  FakeLabel(Journal& j, std::string name, std::wstring caption, float width)
      : journal_(j), name_(std::move(name)), caption_(std::move(caption)), width_(width) {}
  std::wstring Caption() const override { return caption_; }
  void SetCaption(const std::wstring& t) override { caption_ = t; }
  std::wstring Tag() const override { return tag_; }
  void SetTag(const std::wstring& t) override { tag_ = t; }
  void SetWidth(float px) override {
    width_ = px;
    ++widthWrites;
  }
  float width() const { return width_; }
  int widthWrites = 0;

 private:
  // Labels change at every tick, so they keep out of the journal.
  [[maybe_unused]] Journal& journal_;
  std::string name_;
  std::wstring caption_, tag_;
  float width_;
};

class FakeTimer : public sorvane::ITimer {
 public:
  explicit FakeTimer(Journal& j) : journal_(j) {}
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override {
    journal_.Add(on ? "timer on" : "timer off");
    enabled_ = on;
  }
  void SetInterval(int ms) override {
    journal_.Add("timer interval " + std::to_string(ms));
    interval = ms;
  }
  int interval = 1000;

 private:
  Journal& journal_;
  bool enabled_ = true;  // switched on at creation, as the layout has it
};

class FakeMenuItem : public sorvane::IMenuItem {
 public:
  FakeMenuItem(Journal& j, std::string name) : journal_(j), name_(std::move(name)) {}
  bool Checked() const override { return checked_; }
  void SetChecked(bool on) override {
    journal_.Add(name_ + (on ? " checked" : " unchecked"));
    checked_ = on;
  }

 private:
  Journal& journal_;
  std::string name_;
  bool checked_ = false;
};

class FakeWindow : public sorvane::IFormWindow {
 public:
  explicit FakeWindow(Journal& j) : journal_(j) {}
  void SetCaption(const std::wstring& t) override {
    journal_.Add("caption " + Narrow(t));
    caption = t;
  }
  NativeHandle Handle() const override { return handle; }
  float Left() const override { return left; }
  float Top() const override { return top; }
  void SetLeft(float t) override {
    journal_.Add("set left " + std::to_string(static_cast<long long>(t)));
    left = t;
  }
  void SetTop(float t) override {
    journal_.Add("set top " + std::to_string(static_cast<long long>(t)));
    top = t;
  }
  float Width() const override { return width; }
  float Height() const override { return height; }
  void SetPersistentDrawing(bool on) override {
    journal_.Add(on ? "persistent on" : "persistent off");
  }
  void DrawLine(float x1, float y1, float x2, float y2, SysColor c) override {
    journal_.Add("line " + std::to_string(static_cast<int>(x1)) + "," +
                 std::to_string(static_cast<int>(y1)) + " " +
                 std::to_string(static_cast<long long>(x2)) + "," +
                 std::to_string(static_cast<int>(y2)) + " color " +
                 std::to_string(static_cast<int>(c)));
  }
  void Close() override {
    journal_.Add("close");
    if (onClose) onClose();
  }

  std::wstring caption = L"Form1";
  NativeHandle handle = 0x1234;
  float left = 1500, top = 900, width = 3000, height = 4485;
  std::function<void()> onClose;

 private:
  Journal& journal_;
};

class FakeTopMost : public sorvane::ITopMost {
 public:
  explicit FakeTopMost(Journal& j) : journal_(j) {}
  void SetWindowPos(NativeHandle w, std::intptr_t after, std::int32_t x, std::int32_t y,
                    std::int32_t cx, std::int32_t cy, std::uint32_t flags) override {
    journal_.Add("SetWindowPos " + std::to_string(w) + " " + std::to_string(after) + " " +
                 std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(cx) + " " +
                 std::to_string(cy) + " " + std::to_string(flags));
  }

 private:
  Journal& journal_;
};

class FakeScreen : public sorvane::IScreen {
 public:
  explicit FakeScreen(Journal& j) : journal_(j) {}
  float WidthTwips() const override {
    journal_.Add("screen width");
    return widthTwips;
  }
  // One monitor of the given size at the origin.
  bool MeetsAnyMonitor(std::int32_t x, std::int32_t y, std::int32_t cx,
                       std::int32_t cy) const override {
    journal_.Add("monitor? " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(cx) + " " + std::to_string(cy));
    return x < monitorWidth && y < monitorHeight && x + cx > 0 && y + cy > 0;
  }
  float widthTwips = 1920 * 15;
  int monitorWidth = 1920, monitorHeight = 1080;

 private:
  Journal& journal_;
};

class FakeApp : public sorvane::IAppInfo {
 public:
  std::wstring Title() const override { return title; }
  std::int16_t Major() const override { return major; }
  std::int16_t Minor() const override { return minor; }
  std::wstring Path() const override { return path; }
  std::wstring ExeName() const override { return exeName; }
  wchar_t DirSeparator() const override { return separator; }

  std::wstring title = L"Sorvane";
  std::int16_t major = 1, minor = 0;
  std::wstring path = L"D:\\Tools";
  std::wstring exeName = L"Sorvane";
  wchar_t separator = L'\\';
};

class FakeMessageBox : public sorvane::IMessageBox {
 public:
  explicit FakeMessageBox(Journal& j) : journal_(j) {}
  void Show(const std::wstring& text, int style, const std::wstring& caption) override {
    if (ended) return;
    journal_.Add("message " + std::to_string(style) + " " + Narrow(caption));
    shown.push_back(text);
    ++up;
    if (whileShown) whileShown();
    --up;
  }
  std::vector<std::wstring> shown;
  // What happens while the box is up, before the user dismisses it.
  std::function<void()> whileShown;
  int up = 0;          // boxes up now
  bool ended = false;  // the boxes were ended: none shows from then on

 private:
  Journal& journal_;
};

class FakeHook : public sorvane::IHookLibrary {
 public:
  explicit FakeHook(Journal& j) : journal_(j) {}
  bool Load(std::wstring& error) override {
    journal_.Add("hook load");
    if (!loadable) error = L"The specified module could not be found.";
    loaded_ = loadable;
    return loadable;
  }
  std::wstring Path() const override { return L"D:\\Tools\\KeyHook.dll"; }
  bool Loaded() const override { return loaded_; }
  void SetHook(NativeHandle w) override { journal_.Add("SetHook " + std::to_string(w)); }
  void FreeHook() override { journal_.Add("FreeHook"); }
  bool loadable = true;

 private:
  Journal& journal_;
  bool loaded_ = false;
};

// The backend's event loop. A drop-down's loop that is open ends only after the event being
// handled, as FLTK's does: the close then comes in again from the test, as the backend would.
class FakeEventLoop : public sorvane::IEventLoop {
 public:
  FakeEventLoop(Journal& j, FakeMessageBox& box) : journal_(j), box_(box) {}
  void EndBoxes() override {
    journal_.Add("end boxes");
    box_.ended = true;
  }
  bool EndInnerLoops() override {
    if (dropDownOpen) {
      journal_.Add("dismiss drop-down");
      return false;
    }
    journal_.Add("end inner loops");
    if (box_.up > 0) box_.ended = true;
    return true;
  }
  void Quit() override { journal_.Add("quit"); }
  bool Gone() const override { return gone; }
  bool dropDownOpen = false;
  bool gone = false;  // an error has ended the window

 private:
  Journal& journal_;
  FakeMessageBox& box_;
};

// An in-memory settings file: section -> key -> value, exact names. The codec is Latin-1, a
// character it cannot hold becoming one '?', or UTF-8 (several bytes a character, as the
// stores' own encodings) when utf8 is set; it can be told to fail.
class FakeProfileStore : public sorvane::IProfileStore {
 public:
  explicit FakeProfileStore(Journal& j) : journal_(j) {}
  std::string ToNarrow(const std::wstring& w) override {
    if (failConversion) throw std::runtime_error("conversion failed");
    std::string s;
    for (char32_t c : CodePoints(w)) {
      if (utf8) {
        AppendUtf8(s, c);
      } else {
        s += c < 256 ? static_cast<char>(c) : '?';
      }
    }
    return s;
  }
  std::wstring ToWide(const std::string& s) override {
    if (utf8) return FromCodePoints(DecodeUtf8(s));
    std::wstring w;
    for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
  }
  void GetString(const char* section, const char* key, const char* def, char* buffer,
                 std::uint32_t size, const char* file) override {
    journal_.Add(std::string("read ") + section + "/" + key);
    lastFile = file;
    lastSize = size;
    if (failRead) throw std::runtime_error(failRead);
    std::string value = def;
    auto s = data.find(section);
    if (s != data.end()) {
      auto k = s->second.find(key);
      if (k != s->second.end()) value = k->second;
    }
    if (value.size() > size - 1) value.resize(size - 1);
    std::memcpy(buffer, value.c_str(), value.size() + 1);
  }
  void WriteString(const char* section, const char* key, const char* value,
                   const char* file) override {
    journal_.Add(std::string("write ") + section + "/" + key + "=" + value);
    lastFile = file;
    if (failWrite) throw std::runtime_error(failWrite);
    data[section][key] = value;
  }

  std::map<std::string, std::map<std::string, std::string>> data;
  std::string lastFile;
  std::uint32_t lastSize = 0;
  const char* failRead = nullptr;
  const char* failWrite = nullptr;
  bool failConversion = false;
  bool utf8 = false;

 private:
  Journal& journal_;
};

// The whole window on fakes, with Mod_IniFile attached to them.
struct Rig {
  Journal journal;
  std::vector<std::unique_ptr<FakeLabel>> labels;
  FakeTimer timer{journal};
  FakeMenuItem menu{journal, "M_MENU"}, front{journal, "M_FRONT"}, sep{journal, "M_SEP01"},
      end{journal, "M_END"};
  FakeWindow window{journal};
  FakeTopMost topMost{journal};
  FakeScreen screen{journal};
  FakeApp app;
  FakeMessageBox box{journal};
  FakeHook hook{journal};
  FakeProfileStore store{journal};
  std::array<FakeLabel*, 12> key{}, time{}, bar{}, cover{};
  // What the form was built with, to build it again with other services.
  sorvane::Form1Controls controls;
  sorvane::Form1Services services;
  std::unique_ptr<sorvane::Form1> form;

  Rig() {
    sorvane::Form1Controls& c = controls;
    auto make = [&](const char* name, const wchar_t* caption, float width, std::size_t i) {
      labels.push_back(
          std::make_unique<FakeLabel>(journal, name + std::to_string(i), caption, width));
      return labels.back().get();
    };
    for (std::size_t i = 0; i < 12; ++i) {
      key[i] = make("Lbl_Key", L"Key", 77, i);
      time[i] = make("Lbl_Time", L"Time", 100, i);
      bar[i] = make("Lbl_Bar", L"Bar", 100, i);
      cover[i] = make("Lbl_Bar2", L"Bar2", 100, i);
      c.Lbl_Key[i] = key[i];
      c.Lbl_Time[i] = time[i];
      c.Lbl_Bar[i] = bar[i];
      c.Lbl_Bar2[i] = cover[i];
    }
    c.Timer_bar = &timer;
    c.M_MENU = &menu;
    c.M_FRONT = &front;
    c.M_SEP01 = &sep;
    c.M_END = &end;
    services = sorvane::Form1Services{&window, &topMost, &screen, &app, &hook, &box, nullptr};
    form = std::make_unique<sorvane::Form1>(c, services);
    Mod_IniFile::IniPath.clear();
    Mod_IniFile::Attach({&store, &box, &app});
    window.onClose = [this] {
      std::int16_t cancel = 0;
      form->Form_Unload(cancel);
    };
  }
  ~Rig() { Mod_IniFile::Attach({}); }

  void Set(const std::string& section, const std::string& name, const std::string& value) {
    store.data[section][name] = value;
  }
  void Press(std::int16_t code) {
    std::int16_t k = code;
    form->Form_KeyDown(k, 0);
  }
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) form->Timer_bar_Timer();
  }
};

// The window on fakes with its events coming in through Form1Events, as a backend hands them
// over: the window's Close is a close request to the entry.
struct EventRig : Rig {
  FakeEventLoop loop{journal, box};
  sorvane::Form1Events events{*form, loop};
  EventRig() {
    window.onClose = [this] { events.Close(); };
  }
};

}  // namespace fakes
