// Read before every C++ file of the Windows build: how the library's string templates are linked.
#pragma once

#include <bits/c++config.h>

// The library's prebuilt string instances come as one object each for std::string and
// std::wstring, and the linker keeps such an object whole, with the unwind tables of every
// member, once a single member is called. -1 is the library's own switch that turns off only
// these declarations: each file instantiates the members it calls, and the linker keeps only
// those.
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE -1
