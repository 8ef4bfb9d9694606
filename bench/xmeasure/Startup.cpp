// Start-up: from the fork of a program to its top-level window's first complete frame.
// The root's SubstructureNotify shows each new top-level window; its map is seen on the window
// itself, and the DAMAGE extension reports each drawing into it, after which the window is read
// back once. Nothing is polled except a coarse fallback read every 10 ms.
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "Xm.h"

namespace xm {
namespace {

bool ReadMem(long pid, long& rssKb, long& pssKb) {
  rssKb = pssKb = -1;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) rssKb = std::stol(line.substr(6));
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  while (std::getline(rollup, line))
    if (line.rfind("Pss:", 0) == 0) pssKb = std::stol(line.substr(4));
  return rssKb >= 0;
}

// A frame is blank while nearly every pixel has one colour.
bool NonBlank(const Image& im) {
  std::unordered_map<std::uint32_t, size_t> counts;
  for (size_t i = 0; i < im.pixels.size(); i += 7) ++counts[im.pixels[i]];
  size_t top = 0, all = 0;
  for (auto& kv : counts) {
    all += kv.second;
    if (kv.second > top) top = kv.second;
  }
  return all > 0 && all - top >= 10;
}

// How many pixels two frames of one size differ in; a new size differs everywhere.
size_t Differing(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return a.pixels.size() + b.pixels.size() + 1;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// Whether a rectangle of the frame shows text: a few dark pixels on a mostly light ground (a
// window not yet painted is black, or the server's background, everywhere).
bool ShowsText(const Image& im, int x0, int y0, int x1, int y1, int minDark) {
  int dark = 0, light = 0, all = 0;
  for (int y = std::max(y0, 0); y < y1 && y < im.height; ++y)
    for (int x = std::max(x0, 0); x < x1 && x < im.width; ++x) {
      const std::uint32_t p = im.At(x, y);
      ++all;
      if (IsDark(p)) ++dark;
      if (Red(p) >= 160 && Green(p) >= 160 && Blue(p) >= 160) ++light;
    }
  return dark >= minDark && light * 2 >= all;
}

// The timer window is complete when every row shows its key text and its time text, and the
// menu bar its caption.
bool SorvaneComplete(const Image& im) {
  const int ox = im.width - kClientWidth, oy = im.height - kClientHeight;
  if (ox < 0 || oy < 0) return false;
  if (oy >= 10 && !ShowsText(im, 0, 0, im.width, oy, 4)) return false;
  for (int r = 0; r < kRows; ++r) {
    const Rect k = KeyRect(r);
    if (!ShowsText(im, ox + k.x + 2, oy + k.y + 2, ox + k.x + k.width - 2, oy + k.y + k.height - 2,
                   4))
      return false;
    const Rect b = BarRect(r);
    if (!ShowsText(im, ox + b.x + 27, oy + b.y + 5, ox + b.x + 73, oy + b.y + 20, 2)) return false;
  }
  return true;
}

// Writes one frame as a PPM picture (for looking at what the tool saw).
void Dump(const std::string& dir, double ms, const Image& im) {
  char name[64];
  std::snprintf(name, sizeof name, "/frame-%08.2f.ppm", ms);
  FILE* f = std::fopen((dir + name).c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", im.width, im.height);
  for (std::uint32_t p : im.pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(Red(p)),
                                  static_cast<unsigned char>(Green(p)),
                                  static_cast<unsigned char>(Blue(p))};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

}  // namespace

int Startup(const Options& o) {
  if (o.words.empty()) {
    std::fprintf(stderr, "xmeasure startup: no command after --\n");
    return 2;
  }
  const int minSize = static_cast<int>(o.Number("min-size", 64));
  const double timeoutMs = o.Number("timeout-ms", 30000);
  const double settleMs = o.Number("settle-ms", 1000);
  // A blinking caret or a ticking clock never lets a window settle: changes smaller than this
  // against the last counted frame are not counted, and after max-ms from the map it is over.
  const double minChange = o.Number("min-change", 200);
  const double maxMs = o.Number("max-ms", 10000);
  const double memAtMs = o.Number("mem-at-ms", -1);
  // A second reading the same time after the first complete frame (a slow start, such as
  // Wine's, is not yet done one second after the fork).
  const double memAfterFrameMs = o.Number("mem-after-frame-ms", -1);
  const bool sorvane = o.Has("sorvane");
  const bool anyPid = o.Has("any-pid");
  const std::string logPath = o.Get("log", "/dev/null");
  const std::string dumpDir = o.Get("dump", "");

  Display* dpy = OpenDisplay();
  int damageEvent = 0, damageError = 0;
  const bool haveDamage = XDamageQueryExtension(dpy, &damageEvent, &damageError);
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  const double t0 = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    std::vector<char*> argv;
    for (const auto& w : o.words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  setpgid(pid, pid);

  std::set<Window> candidates;
  Window target = None;
  Damage damage = 0;
  double tMap = -1, tExpose = -1, tNonBlank = -1, tComplete = -1, tLastChange = -1;
  double lastSnap = -1, tMem = -1;
  long rssKb = -1, pssKb = -1, rssFrameKb = -1, pssFrameKb = -1;
  double tMemFrame = -1;
  bool needSnap = false, settled = false, busy = false, exited = false;
  Image counted, previous, current;

  auto consider = [&](Window w, double t) {
    if (target != None) return;
    XWindowAttributes a;
    lastXError = 0;
    if (!XGetWindowAttributes(dpy, w, &a) || lastXError) return;
    if (a.map_state != IsViewable || a.override_redirect || a.c_class != InputOutput) return;
    if (a.width < minSize || a.height < minSize) return;
    const long wpid = WindowPid(dpy, w);
    if (!anyPid && wpid > 0 && wpid != pid) return;
    target = w;
    tMap = t;
    if (haveDamage) damage = XDamageCreate(dpy, w, XDamageReportNonEmpty);
    needSnap = true;
  };

  int fd = ConnectionNumber(dpy);
  while (true) {
    const double now = NowMs();
    if (now - t0 > timeoutMs) break;
    if (!exited) {
      int st;
      if (waitpid(pid, &st, WNOHANG) == pid) exited = true;
    }
    if (memAtMs >= 0 && tMem < 0 && now - t0 >= memAtMs) {
      ReadMem(pid, rssKb, pssKb);
      tMem = now - t0;
    }
    const double tFrame = sorvane ? tComplete : tLastChange;
    if (memAfterFrameMs >= 0 && settled && tMemFrame < 0 && now - tFrame >= memAfterFrameMs) {
      ReadMem(pid, rssFrameKb, pssFrameKb);
      tMemFrame = now - t0;
    }
    if (settled && (memAtMs < 0 || tMem >= 0) && (memAfterFrameMs < 0 || tMemFrame >= 0)) break;

    pollfd p{fd, POLLIN, 0};
    if (!XPending(dpy)) poll(&p, 1, 1);
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      const double t = NowMs();
      if (e.type == CreateNotify && e.xcreatewindow.parent == root &&
          !e.xcreatewindow.override_redirect) {
        Window w = e.xcreatewindow.window;
        candidates.insert(w);
        XSelectInput(dpy, w, StructureNotifyMask | ExposureMask);
        consider(w, t);  // it may have been mapped before the selection took hold
      } else if (e.type == MapNotify && candidates.count(e.xmap.window)) {
        consider(e.xmap.window, t);
      } else if (e.type == Expose && e.xexpose.window == target) {
        if (tExpose < 0) tExpose = t;
        needSnap = true;
      } else if (haveDamage && e.type == damageEvent + XDamageNotify) {
        XDamageSubtract(dpy, damage, None, None);
        needSnap = true;
      }
    }
    if (target == None || settled) continue;
    const double t = NowMs();
    if (!needSnap && t - lastSnap < 10) continue;
    needSnap = false;
    lastSnap = t;
    int x, y, w, h;
    if (!Geometry(dpy, target, x, y, w, h) || !Grab(dpy, target, 0, 0, w, h, current)) {
      target = None;  // the window went away before its frame was complete
      continue;
    }
    if (!(current == previous)) {
      previous = current;
      if (!dumpDir.empty()) Dump(dumpDir, t - t0, current);
      const size_t area = current.pixels.size();
      if (Differing(current, counted) >= std::max<size_t>(minChange, area / 500)) {
        tLastChange = t;
        counted = current;
      }
      if (tNonBlank < 0 && NonBlank(current)) tNonBlank = t;
      if (sorvane && tComplete < 0 && SorvaneComplete(current)) tComplete = t;
    }
    settled = tNonBlank >= 0 && t - tLastChange >= settleMs && (!sorvane || tComplete >= 0);
    if (!settled && tNonBlank >= 0 && t - tMap > maxMs && (!sorvane || tComplete >= 0)) {
      settled = busy = true;
    }
  }

  auto rel = [&](double t) { return t < 0 ? -1.0 : t - t0; };
  int w = 0, h = 0, x, y;
  if (target != None) Geometry(dpy, target, x, y, w, h);
  std::printf(
      "pid=%d window=0x%lx w=%d h=%d map_ms=%.2f expose_ms=%.2f nonblank_ms=%.2f "
      "complete_ms=%.2f settled_ms=%.2f rss_kb=%ld pss_kb=%ld mem_at_ms=%.0f rss_frame_kb=%ld "
      "pss_frame_kb=%ld mem_frame_at_ms=%.0f damage=%d status=%s\n",
      pid, target, w, h, rel(tMap), rel(tExpose), rel(tNonBlank), rel(tComplete), rel(tLastChange),
      rssKb, pssKb, tMem, rssFrameKb, pssFrameKb, tMemFrame, haveDamage ? 1 : 0,
      settled ? (busy ? "busy" : "ok") : (exited ? "exited" : "timeout"));
  std::fflush(stdout);
  if (!o.Has("keep") || !settled) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
      int st;
      if (exited || waitpid(pid, &st, WNOHANG) == pid) {
        exited = true;
        break;
      }
      SleepMs(10);
    }
    if (!exited) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  XCloseDisplay(dpy);
  return settled ? 0 : 1;
}

}  // namespace xm
