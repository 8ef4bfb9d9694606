// Loads libKeyHook.so as the program does and checks that FreeHook leaves no thread, X
// connection or descriptor behind: after hooks that started, and after one that could not.
#include <dirent.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hookprobe <libKeyHook.so>\n");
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
