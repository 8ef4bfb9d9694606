# The caption the built program gives its window: its name, " Ver" and its version text. The
# end-to-end drivers compile it in; the scripts read it from caption.txt in the build folder's
# tests/e2e.
set(SORVANE_E2E_CAPTION "${PROJECT_NAME} Ver${SORVANE_VERSION_TEXT}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tests/e2e/caption.txt CONTENT "${SORVANE_E2E_CAPTION}\n")
