#!/usr/bin/env bash
# End-to-end tests of the Windows build under Wine: the real Sorvane.exe and KeyHook.dll in a
# fresh Wine prefix on a private Xvfb display, driven by real key presses and mouse clicks.
# Usage: tests/e2e/win32/run.sh <build-dir> [--screenshot <file.png>]
# SORVANE_E2E_CASES="name ..." runs only the cases named (see cases.sh).
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 <build-dir> [--screenshot <file.png>]" >&2
  exit 2
fi
screenshot=""
if [ "${2:-}" = "--screenshot" ]; then screenshot=$(realpath -m "${3:?}"); fi

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
win32_setup "$1" e2e-win32

# A fresh program folder: the executable, the hook unless told otherwise, and the settings given
# on stdin (none with "-").
prepare_app() {
  fresh_app "${1:-}"
  if [ "${2:-}" != "no-settings" ]; then sed 's/$/\r/' >"$ini"; fi
}

durations() {
  cat <<'INI'
[FTimer]
F1=10
F2=600
F3=30
F4=4
F5=600
F6=90
F7=3min
F8=0180
F9=abc
F10=600
F11=600
F12=1.5
INI
}

. "$here/cases.sh"

for c in ${SORVANE_E2E_CASES:-$cases}; do run_case "$c" "$c"; done
echo "win32-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
