// Row measurements on a running timer window: tick times as they show, key latency, key taps.
// The row's pixels are read back with XGetImage; ticks are polled every millisecond, a key's
// effect as fast as the server answers (a few tenths of a millisecond).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Xm.h"

namespace xm {
namespace {

std::string KeyName(int row) { return "F" + std::to_string(row + 1); }

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A window of our own that takes the focus away from the timer window, placed clear of it.
Window MakeFocusWindow(Display* dpy, Window away) {
  int x, y, w, h;
  Geometry(dpy, away, x, y, w, h);
  const int screenW = DisplayWidth(dpy, DefaultScreen(dpy));
  const int fx = x > screenW / 2 ? 20 : screenW - 260;
  Window f = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), fx, 40, 220, 120, 0, 0, 0xffffff);
  XStoreName(dpy, f, "xmeasure focus");
  XSizeHints hints{};
  hints.flags = PPosition | USPosition;
  hints.x = fx;
  hints.y = 40;
  XSetWMNormalHints(dpy, f, &hints);
  XSelectInput(dpy, f, StructureNotifyMask | KeyPressMask);
  XMapWindow(dpy, f);
  XEvent e;
  do XNextEvent(dpy, &e);
  while (e.type != MapNotify);
  return f;
}

// Moves another program's window clear of the timer window (it must not cover the rows).
void MoveClear(Display* dpy, Window other, Window away) {
  int x, y, w, h;
  Geometry(dpy, away, x, y, w, h);
  const int screenW = DisplayWidth(dpy, DefaultScreen(dpy));
  XMoveWindow(dpy, other, x > screenW / 2 ? 20 : screenW / 2 + 40, 40);
  XSync(dpy, False);
  SleepMs(300);
}

}  // namespace

int Press(const Options& o) {
  Display* dpy = OpenDisplay();
  Window w = ParseWindow(o.Get("window", "0"));
  const bool focused = Activate(dpy, w, 1000);
  const Client c = ClientOf(dpy, w, o);
  for (const auto& key : o.words) {
    Tap(dpy, key);
    SleepMs(20);
  }
  SleepMs(o.Number("check-ms", 300));
  int full = 0;
  for (int r = 0; r < kRows; ++r) {
    Image bar;
    if (GrabBar(dpy, w, c, r, bar) && BarFull(bar)) ++full;
  }
  std::printf("focus=%s rows_full=%d\n", focused ? "ok" : "fail", full);
  return 0;
}

int Ticks(const Options& o) {
  Display* dpy = OpenDisplay();
  Window w = ParseWindow(o.Get("window", "0"));
  const int row = static_cast<int>(o.Number("row", 0));
  const int count = static_cast<int>(o.Number("count", 300));
  const double quietMs = o.Number("quiet-ms", 300);
  const std::string csv = o.Get("csv", "");
  const bool focused = Activate(dpy, w, 1000);
  const Client c = ClientOf(dpy, w, o);
  const Rect s = RowStrip(row);

  Image bar, last, now;
  const double tPress = NowMs();
  Tap(dpy, o.Get("key", KeyName(row)));
  double tStart = -1;
  while (NowMs() - tPress < 3000) {
    if (GrabBar(dpy, w, c, row, bar) && BarFull(bar)) {
      tStart = NowMs();
      break;
    }
    SleepMs(0.2);
  }
  if (tStart < 0) {
    std::printf("error=bar-never-full focus=%s\n", focused ? "ok" : "fail");
    return 1;
  }
  Grab(dpy, w, c.ox + s.x, c.oy + s.y, s.width, s.height, last);

  // A tick is the first change after a quiet spell; the changes of one repaint come together.
  std::vector<double> ticks;
  double lastChange = tStart, next = tStart;
  const double end = tStart + (count + 3) * 1000.0;
  while (NowMs() < end && static_cast<int>(ticks.size()) < count) {
    next += 1.0;
    SleepUntilMs(next);
    if (!Grab(dpy, w, c.ox + s.x, c.oy + s.y, s.width, s.height, now)) {
      std::printf("error=window-gone ticks=%zu\n", ticks.size());
      return 1;
    }
    if (now == last) continue;
    const double t = NowMs();
    if (t - lastChange > quietMs) ticks.push_back(t);
    lastChange = t;
    last.pixels.swap(now.pixels);
  }

  FILE* out = csv.empty() ? nullptr : std::fopen(csv.c_str(), "w");
  if (out) std::fprintf(out, "n,ms_since_start,deviation_ms\n");
  std::vector<double> devs, absDevs;
  std::vector<int> seen(count + 2, 0);
  int extra = 0, over20 = 0;
  double worst = 0, sumN = 0, sumD = 0, sumNN = 0, sumND = 0;
  for (double t : ticks) {
    const double since = t - tStart;
    const int n = static_cast<int>(std::lround(since / 1000.0));
    const double dev = since - n * 1000.0;
    if (n < 1 || n > count || seen[n]++) {
      ++extra;
      continue;
    }
    if (out) std::fprintf(out, "%d,%.3f,%.3f\n", n, since, dev);
    devs.push_back(dev);
    absDevs.push_back(std::fabs(dev));
    if (std::fabs(dev) > std::fabs(worst)) worst = dev;
    if (std::fabs(dev) > 20) ++over20;
    sumN += n;
    sumD += dev;
    sumNN += static_cast<double>(n) * n;
    sumND += n * dev;
  }
  if (out) std::fclose(out);
  const double k = static_cast<double>(devs.size());
  const double slope = k > 1 ? (k * sumND - sumN * sumD) / (k * sumNN - sumN * sumN) : 0;
  const int missing = count - static_cast<int>(devs.size());
  const double lastDev = seen[count] ? devs.back() : NAN;
  const double firstDev = devs.empty() ? NAN : devs.front();
  std::printf(
      "focus=%s press_to_full_ms=%.2f ticks=%zu missing=%d extra=%d worst_ms=%.2f "
      "median_abs_ms=%.2f first_dev_ms=%.2f last_dev_ms=%.2f slope_ms_per_tick=%.4f over20=%d\n",
      focused ? "ok" : "fail", tStart - tPress, devs.size(), missing, extra, worst, Median(absDevs),
      firstDev, lastDev, slope, over20);
  return 0;
}

// Every row's duration is 1 s here, so each tick hides every bar again: after a tick the rows
// are pressed one by one, each press timed to its bar showing in full, then the next tick is
// awaited.
int Keys(const Options& o) {
  Display* dpy = OpenDisplay();
  Window w = ParseWindow(o.Get("window", "0"));
  const int presses = static_cast<int>(o.Number("presses", 50));
  const double timeoutMs = o.Number("timeout-ms", 600);
  const Client c = ClientOf(dpy, w, o);

  Window focus = w;
  if (o.Has("focus-window")) {
    focus = ParseWindow(o.Get("focus-window", "0"));
    MoveClear(dpy, focus, w);
  } else if (o.Has("other")) {
    focus = MakeFocusWindow(dpy, w);
  }
  const bool focused = Activate(dpy, focus, 1500);

  std::vector<double> samples;
  int lost = 0, lostInARow = 0, sent = 0;
  Image bar;
  while (static_cast<int>(samples.size()) < presses && lostInARow < 3) {
    for (int r = 0; r < kRows && static_cast<int>(samples.size()) < presses; ++r) {
      for (int i = 0; i < 200 && GrabBar(dpy, w, c, r, bar) && BarFull(bar); ++i) SleepMs(5);
      if (!focus || !FocusInside(dpy, focus)) Activate(dpy, focus, 500);
      const double t0 = NowMs();
      Tap(dpy, KeyName(r));
      ++sent;
      bool shown = false;
      while (NowMs() - t0 < timeoutMs) {
        if (!GrabBar(dpy, w, c, r, bar)) break;
        if (BarFull(bar)) {
          shown = true;
          break;
        }
        SleepMs(0.1);
      }
      if (shown) {
        samples.push_back(NowMs() - t0);
        lostInARow = 0;
      } else {
        ++lost;
        if (++lostInARow >= 3) break;
      }
    }
    // Wait for the tick that hides the rows again.
    const double t = NowMs();
    while (NowMs() - t < 2500 && GrabBar(dpy, w, c, 0, bar) && BarFull(bar)) SleepMs(1);
    SleepMs(30);
  }
  std::vector<double> sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  std::printf("focus=%s sent=%d shown=%zu lost=%d median_ms=%.2f min_ms=%.2f max_ms=%.2f\n",
              focused ? "ok" : "fail", sent, samples.size(), lost, Median(samples),
              sorted.empty() ? -1 : sorted.front(), sorted.empty() ? -1 : sorted.back());
  if (focus != w && !o.Has("focus-window")) XDestroyWindow(dpy, focus);
  XCloseDisplay(dpy);
  return 0;
}

}  // namespace xm
