// press_latency: from the start of a command (`Sorvane --press 1`) to the first repaint of the
// window it reaches, read as the first DAMAGE report of the window or a window inside it.
// press_latency <window id> <count> <pause ms> -- CMD...: prints one line of milliseconds a run.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void WatchTree(Display* display, Window window, std::vector<Damage>& damages) {
  damages.push_back(XDamageCreate(display, window, XDamageReportNonEmpty));
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return;
  for (unsigned i = 0; i < count; ++i) WatchTree(display, children[i], damages);
  if (children != nullptr) XFree(children);
}

// Takes every pending report; true when one came.
bool Drain(Display* display, int damageEvent) {
  bool damaged = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == damageEvent + XDamageNotify) {
      XDamageSubtract(display, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None, None);
      damaged = true;
    }
  }
  return damaged;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    std::fprintf(stderr, "usage: press_latency <window> <count> <pause ms> -- CMD...\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int count = std::atoi(argv[2]);
  const int pauseMs = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) return 1;
  std::vector<Damage> damages;
  WatchTree(display, window, damages);
  XSync(display, False);
  for (int run = 0; run < count; ++run) {
    // Quiet first: the row has run down and nothing is drawing.
    usleep(static_cast<useconds_t>(pauseMs) * 1000);
    XSync(display, False);
    (void)Drain(display, damageEvent);
    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
      execvp(argv[5], argv + 5);
      _exit(127);
    }
    bool seen = false;
    while (!seen && NowMs() - start < 10000) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      (void)poll(&fd, 1, 10);
      seen = Drain(display, damageEvent);
    }
    const double end = NowMs();
    int status = 0;
    (void)waitpid(child, &status, 0);
    if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "press_latency: run %d: %s\n", run,
                   seen ? "the command failed" : "no repaint within 10 s");
      return 1;
    }
    std::printf("%.2f\n", end - start);
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
