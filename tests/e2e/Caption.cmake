# The caption the built program gives its window: its name, " Ver", the major version and the
# minor version in at least two digits. The end-to-end drivers compile it in; the scripts read
# it from caption.txt in the build folder's tests/e2e.
set(minorText ${PROJECT_VERSION_MINOR})
if(PROJECT_VERSION_MINOR LESS 10)
  set(minorText 0${PROJECT_VERSION_MINOR})
endif()
set(SORVANE_E2E_CAPTION "${PROJECT_NAME} Ver${PROJECT_VERSION_MAJOR}.${minorText}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tests/e2e/caption.txt CONTENT "${SORVANE_E2E_CAPTION}\n")
