// The bench's X11 measuring tool: clock, options, pixels, window look-up and XTEST input.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace xm {

// The monotonic clock in milliseconds.
double NowMs();
void SleepUntilMs(double t);
void SleepMs(double ms);

// --name value options and the words after "--".
struct Options {
  std::map<std::string, std::string> named;
  std::vector<std::string> words;
  bool Has(const std::string& name) const { return named.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback) const;
  double Number(const std::string& name, double fallback) const;
};
Options ParseOptions(int argc, char** argv, int first);

// An X error no longer ends the tool: the last one is kept here and cleared by whoever asks.
extern int lastXError;
Display* OpenDisplay();

// A rectangle's pixels as 0xRRGGBB.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Image& o) const {
    return width == o.width && height == o.height && pixels == o.pixels;
  }
};
// False when the window is gone or the rectangle is outside it.
bool Grab(Display* dpy, Window w, int x, int y, int width, int height, Image& out);

inline int Red(std::uint32_t p) { return (p >> 16) & 0xff; }
inline int Green(std::uint32_t p) { return (p >> 8) & 0xff; }
inline int Blue(std::uint32_t p) { return p & 0xff; }
bool IsBarCyan(std::uint32_t p);
bool IsDark(std::uint32_t p);

// The window's client area (below the menu bar) lies at its bottom right corner, 196 x 299.
struct Client {
  int ox = 0, oy = 0, width = 0, height = 0;
};
constexpr int kClientWidth = 196, kClientHeight = 299, kRows = 12;
Client ClientOf(Display* dpy, Window w, const Options& o);

// Row i's bar in client coordinates, and the strip polled for its changes (bar and time text).
struct Rect {
  int x, y, width, height;
};
inline Rect BarRect(int row) { return {88, 8 + 24 * row, 100, 17}; }
inline Rect RowStrip(int row) { return {88, 8 + 24 * row, 100, 21}; }
inline Rect KeyRect(int row) { return {8, 8 + 24 * row, 77, 17}; }
// The bar shows in full: cyan at both ends, away from the centred time text.
bool BarFull(const Image& bar);
bool GrabBar(Display* dpy, Window w, const Client& c, int row, Image& out);

// Window facts.
bool Geometry(Display* dpy, Window w, int& x, int& y, int& width, int& height);
long WindowPid(Display* dpy, Window w);
std::string WindowName(Display* dpy, Window w);
Window ParseWindow(const std::string& text);

// Focus: asks the window manager to activate the window, then checks where the focus is.
bool Activate(Display* dpy, Window w, double timeoutMs);
bool FocusInside(Display* dpy, Window w);

// One XTEST tap of a key named by its keysym name ("F1").
void Tap(Display* dpy, const std::string& key);

// Commands.
int Startup(const Options& o);
int Ticks(const Options& o);
int Keys(const Options& o);
int Press(const Options& o);
int Info(const Options& o);
int Fake(const Options& o);

}  // namespace xm
