#!/usr/bin/env bash
# The core's unit tests as the Windows program ships them: cross-built for i686 with MinGW-w64
# (preset win32-unit) and run under Wine in a fresh prefix, with the ANSI code page 932.
# Ends with one line, "win32 unit: N passed, M failed"; fails if a test failed or a test program
# did not run to its end.
# Usage: tests/unit/win32/run.sh
set -u

source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
build=$source_dir/build/win32-unit

work=$(mktemp -d /tmp/sorvane-unit-win32.XXXXXX)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# No Mono or Gecko installers: console programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# Console programs need no display; never reach for the caller's.
unset DISPLAY WAYLAND_DISPLAY

cleanup() {
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

passed=0
failed=0
finish() {
  echo "win32 unit: $passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}

if ! (cd "$source_dir" && cmake --preset win32-unit && cmake --build build/win32-unit) \
  >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "the win32-unit build failed"
  failed=1
  finish
fi

mapfile -t programs < <(find "$build/tests" -name '*_tests.exe' -type f | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "no test programs in $build/tests"
  failed=1
  finish
fi

# A crash ends the program instead of waiting on Wine's crash dialog.
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w

for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  log=$work/$name.log
  timeout 120 wine "$program" --gtest_color=no 2>&1 | tr -d '\r' >"$log"
  status=${PIPESTATUS[0]}
  ok=$(grep -c '^\[       OK \] ' "$log")
  bad=$(grep -c '^\[  FAILED  \] .* ([0-9]* ms)$' "$log")
  skipped=$(grep '^\[  SKIPPED \] .* ([0-9]* ms)$' "$log")
  passed=$((passed + ok))
  failed=$((failed + bad))
  # A program that ended before its summary (a crash, a hang, an exit) counts as one failure
  # more, whatever it passed before.
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ] || ! grep -q '^\[==========\] .* ran\.' "$log"; then
    echo "$name did not run to its end (exit status $status)"
    tail -n 20 "$log"
    failed=$((failed + 1))
  elif [ "$bad" -gt 0 ]; then
    echo "$name:"
    grep -v '^\[       OK \] \|^\[ RUN      \] ' "$log"
  fi
  if [ -n "$skipped" ]; then echo "$skipped"; fi
done

finish
