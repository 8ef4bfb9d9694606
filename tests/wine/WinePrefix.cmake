# The one Wine prefix fixture of the cross-built Windows builds. Every test under Wine runs in a
# prefix of its own, copied from one template (prefix.sh), which the fixture test
# sorvane_wine_prefix makes once, or finds made, before any of them; sorvane_under_wine(<test>...)
# makes tests of the calling folder need it and tells them where the template is. A program of
# the build runs under Wine through wine-run.sh, CTest's emulator.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
set(SORVANE_WINE_TEMPLATE ${PROJECT_SOURCE_DIR}/build/wine-prefix CACHE PATH
  "The Wine prefix that the tests' own prefixes are copied from")
add_test(NAME sorvane_wine_prefix
  COMMAND bash -c ". '${CMAKE_CURRENT_LIST_DIR}/prefix.sh' && wine_template '${SORVANE_WINE_TEMPLATE}'")
set_tests_properties(sorvane_wine_prefix PROPERTIES
  LABELS wine FIXTURES_SETUP sorvane_wine_prefix TIMEOUT 900)

function(sorvane_under_wine)
  foreach(test ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED sorvane_wine_prefix)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      SORVANE_WINE_TEMPLATE=${SORVANE_WINE_TEMPLATE})
  endforeach()
endfunction()
