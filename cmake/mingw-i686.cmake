# Cross-building the 32-bit Windows program with MinGW-w64 (i686), runtimes linked statically so
# the program needs only the DLLs every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(toolPrefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${toolPrefix}-gcc)
set(CMAKE_CXX_COMPILER ${toolPrefix}-g++)
set(CMAKE_RC_COMPILER ${toolPrefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${toolPrefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc_s, libstdc++ or libwinpthread DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Small binaries: drop unused code and the symbol table in the size build.
# The C runtime's own printf and strtod (msvcrt.dll) instead of MinGW's static copies.
# No RTTI: nothing asks for a type at run time, and thrown and caught types keep theirs.
# mingw-i686-strings.h: string members instantiated where they are called, not linked whole.
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections -D__USE_MINGW_ANSI_STDIO=0 -fno-rtti \
-include ${CMAKE_CURRENT_LIST_DIR}/mingw-i686-strings.h")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s -Wl,--gc-sections")
set(CMAKE_SHARED_LINKER_FLAGS_MINSIZEREL_INIT "-s -Wl,--gc-sections")

# Link-time optimisation across the program's own files: what the core and the backend never
# call together is dropped, and small members are inlined where they are used.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
