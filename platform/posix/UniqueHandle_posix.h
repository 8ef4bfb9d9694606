// Ownership of the settings file layer's descriptors and folder streams on Linux.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <utility>

#include "platform/UniqueHandle.h"

namespace sorvane::posix {

using UniqueFd = UniqueHandle<int, &close, -1>;
using UniqueDir = UniqueHandle<DIR*, &closedir, nullptr>;

// Closes a descriptor now and tells whether the kernel took it without an error: for one
// written to, a late write error shows here.
inline bool CloseChecked(UniqueFd& fd) { return fd && close(fd.Release()) == 0; }

}  // namespace sorvane::posix
