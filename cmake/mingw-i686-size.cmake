# What keeps the shipped Windows binaries small, for the targets they are built from: the
# program, the hook library and the core libraries linked into the program.
#
# - Each function and datum in a section of its own, and in the size build the unused ones
#   dropped at link time, with the symbol table.
# - The C runtime's own printf and strtod (msvcrt.dll) instead of MinGW's static copies.
# - No RTTI: nothing asks for a type at run time, and thrown and caught types keep theirs.
# - In the program and the libraries it links, no lock around the first use of a function's
#   static: the program runs all its own code on the window's thread (the hook's thread lives in
#   KeyHook.dll and only posts messages; the accessible objects are called in the window's
#   single-threaded apartment). A thread of the program's own reaching such a static would need
#   the lock back. 512 bytes.
# - No jump tables: a switch is a chain of compares. Each table entry is an absolute address,
#   which the relocations for ASLR must name once more; the compares took less room than the
#   tables and their relocations together (512 bytes, in section steps).
# - mingw-i686-strings.h: string members instantiated where they are called, not linked whole.
# - Not a flag, but where the last steps came from: every section is padded to 512 bytes, and
#   .idata and .reloc are sections too. An import costs its name and two table slots (about 20
#   bytes of .idata), and on i686 each call of it one relocation (an absolute address) besides.
#   What a line or two of the program's own does as well is done in place: VariantInit,
#   PtInRect, IntersectRect, UnionRect, InflateRect, MulDiv, ScreenToClient, GetTickCount and
#   IsWindow gave the alert of a row at zero its 1 KiB. The settings files' CreateFileW,
#   DeleteFileW and GetFileInformationByHandle, each called from one function rather than at
#   every use (with the checks that went with them: twelve relocations and 270 bytes of code
#   fewer), gave the notice's hidden window its room within the same steps. The rows' Japanese
#   names came in the same steps: GetUserDefaultUILanguage looked up in kernel32 rather than
#   imported (its import would have passed .idata's step), the interface a row's events come
#   through without a virtual destructor (nobody deletes through it: two deleting destructors,
#   their table entries and relocations fewer), and the names' words in .data, which had room
#   where .rdata had none. Look at each
#   section's figure (objdump -h) against its next 512-byte step before the code.
# - Link-time optimisation across the program's own files: what the core and the backend never
#   call together is dropped, and small members are inlined where they are used.
#
# - The link-time code generation in one partition: split into several, GCC 12 for i686 stops
#   with an internal error in its optimisation passes on some mixes of string code, and whether it
#   does changed with where the partitions fell. One partition gives the same size.
#
# The compile options stay off the link line: given there too, the link-time code generation
# splits its output into sections again, which made each binary 512 bytes bigger.
function(sorvane_small_windows_binary target)
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections -fno-rtti
    -fno-jump-tables
    "SHELL:-include ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/mingw-i686-strings.h")
  target_compile_definitions(${target} PRIVATE __USE_MINGW_ANSI_STDIO=0)
  set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "SHARED_LIBRARY")
    target_compile_options(${target} PRIVATE -fno-threadsafe-statics)
  endif()
  if(NOT type STREQUAL "STATIC_LIBRARY")
    target_link_options(${target} PRIVATE -flto-partition=one
                        "$<$<CONFIG:MinSizeRel>:-s;-Wl,--gc-sections>")
  endif()
endfunction()
