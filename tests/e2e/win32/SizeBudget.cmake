# win32_size_budget: Sorvane.exe and KeyHook.dll of this build together take at most 160 KiB.
# cmake -DPROGRAM=<Sorvane.exe> -DHOOK=<KeyHook.dll> -P SizeBudget.cmake
set(budget 163840)
foreach(file PROGRAM HOOK)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "No ${${file}}: build the win32 preset first")
  endif()
  file(SIZE "${${file}}" size${file})
endforeach()
math(EXPR total "${sizePROGRAM} + ${sizeHOOK}")
set(sizes "Sorvane.exe ${sizePROGRAM} + KeyHook.dll ${sizeHOOK} = ${total} bytes")
if(total GREATER budget)
  math(EXPR over "${total} - ${budget}")
  message(FATAL_ERROR "${sizes}: ${over} over the ${budget} bytes the two may take. A build "
                      "folder keeps the toolchain file's flags it was first made with, and an "
                      "old folder can give a figure one 512-byte section step away from a fresh "
                      "one: measure in a fresh folder before looking further.")
endif()
message(STATUS "${sizes}, within ${budget}")
