#!/usr/bin/env bash
# The core's unit tests as the Windows program ships them: cross-built for i686 with MinGW-w64
# (preset win32-unit) and run under Wine in a fresh prefix, with the ANSI code page 932; the
# settings file layer's tests run once more with code page 1252 (LANG=C.UTF-8), where a
# Japanese folder name is outside the ANSI code page.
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
acp=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
  tr -d '\r' | awk '$1 == "ACP" { print $3 }')
wineserver -w
if [ "$acp" != "932" ]; then
  echo "the Wine prefix has ANSI code page '$acp', not 932 (is the ja_JP.UTF-8 locale installed?)"
  failed=1
  finish
fi

# run_program <program> <log name> [gtest arguments]: runs one test program and counts its tests.
run_program() {
  local program=$1 name=$2
  shift 2
  local log=$work/$name.log
  timeout 60 wine "$program" --gtest_color=no "$@" 2>&1 | tr -d '\r' >"$log"
  local status=${PIPESTATUS[0]}
  local ok bad skipped last_run ended=0
  ok=$(grep -c '^\[       OK \] ' "$log")
  bad=$(grep -c '^\[  FAILED  \] .* ([0-9]* ms)$' "$log")
  skipped=$(grep '^\[  SKIPPED \] .* ([0-9]* ms)$' "$log")
  passed=$((passed + ok))
  failed=$((failed + bad))
  last_run=$(grep -n '^\[ RUN      \] ' "$log" | tail -n 1 | cut -d: -f1)
  grep -q '^\[==========\] .* ran\.' "$log" && ended=1
  if [ "$bad" -gt 0 ]; then
    echo "$name:"
    # What the failed tests said, up to the test that did not end, if one did not.
    if [ "$ended" -eq 1 ]; then cat "$log"; else head -n "$((${last_run:-1} - 1))" "$log"; fi |
      grep -v '^\[       OK \] \|^\[ RUN      \] \|^\[----------\] \|^$'
  fi
  # A program that ended before its summary (a crash, a hang, an exit) counts as one failure
  # more, whatever it passed before.
  if [ "$ended" -eq 0 ] || { [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; }; then
    echo "$name did not run to its end (exit status $status); its last lines from the last test:"
    sed -n "${last_run:-1},\$p" "$log" | head -n 12
    failed=$((failed + 1))
  fi
  if [ -n "$skipped" ]; then echo "$skipped"; fi
}

for program in "${programs[@]}"; do
  SORVANE_ANSI_CODE_PAGE=932 run_program "$program" "$(basename "$program" .exe)"
done

# The settings file's tests again with the ANSI code page 1252, which a process takes from its
# own locale; SORVANE_ANSI_CODE_PAGE makes the run check that it did. C.UTF-8 rather than
# en_US.UTF-8, which may not be installed: Wine under a locale the C library lacks names Unix
# files in ASCII and cannot reach a Japanese folder at all.
for program in "${programs[@]}"; do
  case $program in *sorvane_win32_tests.exe) ;; *) continue ;; esac
  LANG=C.UTF-8 LC_ALL=C.UTF-8 SORVANE_ANSI_CODE_PAGE=1252 \
    run_program "$program" "$(basename "$program" .exe)-1252" \
    --gtest_filter='SettingsFileTextWin32.*'
done

finish
