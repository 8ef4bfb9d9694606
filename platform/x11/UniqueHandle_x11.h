// Ownership of what Xlib hands out, for the code that sees Xlib (the window's and the display's X
// calls and the hook library): its memory and its connections.
#pragma once

#include <X11/Xlib.h>

#include "platform/UniqueHandle.h"

namespace sorvane::x11 {

// Memory that Xlib handed out, given back with XFree.
template <typename T>
using XMemory = UniqueHandle<T*, &XFree>;

// A connection of its own to the X server.
using UniqueDisplay = UniqueHandle<Display*, &XCloseDisplay>;

}  // namespace sorvane::x11
