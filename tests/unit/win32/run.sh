#!/usr/bin/env bash
# The core's unit tests as the Windows program ships them: cross-built for i686 with MinGW-w64
# (preset win32-unit) and run under Wine by CTest, each program in a Wine prefix of its own with
# the ANSI code page 932; the settings file layer's tests run once more with code page 1252
# (LANG=C.UTF-8), where a Japanese folder name is outside the ANSI code page. The prefixes are
# copies of one template (tests/wine/prefix.sh), made by the first test.
# Fails if the build fails, a test failed or a test program did not run to its end.
# Usage: tests/unit/win32/run.sh [--build-only | ctest arguments...]
set -u
source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
cd "$source_dir" || exit 2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset win32-unit && cmake --build build/win32-unit; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "the win32-unit build failed"
  exit 1
fi
rm -f "$log"
[ "${1:-}" != --build-only ] || exit 0
exec ctest --test-dir build/win32-unit --output-on-failure --no-tests=error -j "$(nproc)" "$@"
