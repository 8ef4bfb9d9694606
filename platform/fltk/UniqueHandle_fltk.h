// Ownership of the Linux program's and hook library's OS handles: one move-only owner.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

#include "platform/UniqueHandle.h"

namespace sorvane::fltk {

// A file descriptor; -1 is none.
using UniqueFd = UniqueHandle<int, &::close, -1>;

// A library opened with dlopen.
using UniqueLibrary = UniqueHandle<void*, &::dlclose>;

// Both ends of a pipe.
struct PipeEnds {
  UniqueFd read;
  UniqueFd write;
};

// pipe2 with these flags; both ends empty when it fails.
inline PipeEnds OpenPipe(int flags) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, flags) != 0) return {};
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

}  // namespace sorvane::fltk
