// Loads libKeyHook.so as the program does and checks that FreeHook leaves no thread, X
// connection or descriptor behind: after hooks that started, and after one that could not.
// With --server-gone PID it ends that X server under a running hook instead, and checks that
// FreeHook then returns without ending the process.
#include <X11/Xlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Entries of a /proc folder (the descriptor that reads it counts the same every time).
int Entries(const char* folder) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

struct Usage {
  int descriptors = Entries("/proc/self/fd");
  int threads = Entries("/proc/self/task");
};

// Whether the process is back to what it used. A joined thread may still be listed for a moment
// after its join returns (the kernel wakes the joiner before it removes the thread), so this
// polls, for up to five seconds.
bool Back(const Usage& before, const char* when) {
  Usage now;
  for (int wait = 0; wait < 500; ++wait) {
    if (now.descriptors == before.descriptors && now.threads == before.threads) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now = Usage();
  }
  std::fprintf(stderr, "%s: %d descriptors and %d threads, %d and %d before\n", when,
               now.descriptors, now.threads, before.descriptors, before.threads);
  return false;
}

// Whether a process has ended: gone, or a zombie, whose descriptors are all closed.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t end = line.rfind(')');
  return end == std::string::npos || line.compare(end + 1, 3, " Z ") == 0;
}

// As in the program, whose broken-connection handler leaves every connection but its own to
// its owner: Xlib's default handler would end the process whatever the library does.
int LeaveToOwner(Display*) { return 0; }

// The server ends under a listening hook; FreeHook must neither wait on nor talk to the
// connection that broke (Xlib would end the process on the first word).
int ServerGone(void (*setHook)(unsigned long), void (*freeHook)(), pid_t server) {
  (void)XSetIOErrorHandler(&LeaveToOwner);
  setHook(0);
  if (kill(server, SIGTERM) != 0) return 2;
  for (int wait = 0; !Ended(server); ++wait) {
    if (wait == 1000) {
      std::fprintf(stderr, "the server did not end\n");
      return 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  freeHook();
  std::puts("ok");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool serverGone = argc == 4 && std::string(argv[2]) == "--server-gone";
  if (argc != 2 && !serverGone) {
    std::fprintf(stderr, "usage: hookprobe <libKeyHook.so> [--server-gone PID]\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto* setHook = reinterpret_cast<void (*)(unsigned long)>(dlsym(library, "SetHook"));
  auto* freeHook = reinterpret_cast<void (*)()>(dlsym(library, "FreeHook"));
  if (setHook == nullptr || freeHook == nullptr) return 2;
  if (serverGone) return ServerGone(setHook, freeHook, static_cast<pid_t>(std::atoi(argv[3])));

  const Usage before;
  for (int round = 1; round <= 3; ++round) {
    setHook(0);
    const Usage hooked;
    // A listening hook has its thread, its own connection and its wake-up pipe.
    if (hooked.threads <= before.threads || hooked.descriptors <= before.descriptors) {
      std::fprintf(stderr, "round %d: the hook did not start\n", round);
      return 1;
    }
    freeHook();
    if (!Back(before, "after FreeHook")) return 1;
  }
  // Without a display the hook cannot start; what it opened on the way goes again.
  unsetenv("DISPLAY");
  setHook(0);
  if (!Back(before, "after a hook that could not start")) return 1;
  freeHook();
  if (!Back(before, "after FreeHook of a hook that never ran")) return 1;
  std::puts("ok");
  return 0;
}
