/* A stand-in libKeyHook.so that must never be loaded: loading it, and each of its entries,
   leaves a marker file beside it ("<its path>.loaded", ".sethook", ".freehook"). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static void Mark(const char* what) {
  Dl_info info;
  if (!dladdr((void*)&Mark, &info) || info.dli_fname == NULL) return;
  char path[4096];
  snprintf(path, sizeof path, "%s.%s", info.dli_fname, what);
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd >= 0) {
    (void)write(fd, "x\n", 2);
    close(fd);
  }
}

__attribute__((constructor)) static void Loaded(void) { Mark("loaded"); }
void SetHook(unsigned long window) { (void)window; Mark("sethook"); }
void FreeHook(void) { Mark("freehook"); }
