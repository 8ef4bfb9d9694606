// Ownership of the POSIX descriptors, folder streams and libraries of the Linux program, its
// settings file layer and its hook library.
#pragma once

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include "platform/UniqueHandle.h"

namespace sorvane::posix {

// A file descriptor; -1 is none.
using UniqueFd = UniqueHandle<int, &::close, -1>;
using UniqueDir = UniqueHandle<DIR*, &::closedir, nullptr>;
// A library opened with dlopen.
using UniqueLibrary = UniqueHandle<void*, &::dlclose>;

// Closes a descriptor now and tells whether the kernel took it without an error: for one
// written to, a late write error shows here.
inline bool CloseChecked(UniqueFd& fd) { return fd && ::close(fd.Release()) == 0; }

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

}  // namespace sorvane::posix
