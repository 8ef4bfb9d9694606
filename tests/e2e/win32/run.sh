#!/usr/bin/env bash
# End-to-end tests of the Windows build under Wine: the real Sorvane.exe and KeyHook.dll in a
# fresh Wine prefix on a private Xvfb display, driven by real key presses and mouse clicks.
# Then the window at each display scale: the prefix set to 96, 120, 144 and 192 DPI in turn.
# Usage: tests/e2e/win32/run.sh <build-dir> [--screenshot <file.png>]
#          [--scaled-screenshot <dpi> <file.png>]
# SORVANE_E2E_CASES="name ..." runs only the cases named (see cases.sh);
# SORVANE_E2E_DPIS="dpi ..." only the display scales named (none with "").
set -u

usage() {
  echo "usage: $0 <build-dir> [--screenshot <file.png>] [--scaled-screenshot <dpi> <file.png>]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
build_dir=$1
shift
screenshot=""
scaled_screenshot=""
scaled_screenshot_dpi=""
while [ $# -gt 0 ]; do
  case $1 in
    --screenshot) screenshot=$(realpath -m "${2:?}"); shift 2 ;;
    --scaled-screenshot) scaled_screenshot_dpi=${2:?}; scaled_screenshot=$(realpath -m "${3:?}"); shift 3 ;;
    *) usage ;;
  esac
done

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
win32_setup "$build_dir" e2e-win32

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

# Whether a case is among those asked for.
wanted() { [[ -z ${SORVANE_E2E_CASES:-} || " $SORVANE_E2E_CASES " == *" $1 "* ]]; }

for c in $cases; do wanted "$c" && run_case "$c" "$c"; done
# A change of DPI while the program runs, with the system's scale at 96.
wanted dpi_change_redraws_at_new_scale &&
  run_case dpi_change_redraws_at_new_scale dpi_change_redraws_at_new_scale

# One prefix for every scale: the driver checks that the program and the system both run at the
# DPI set before anything else is looked at.
for dpi in ${SORVANE_E2E_DPIS-96 120 144 192}; do
  if ! set_dpi "$dpi"; then
    echo "FAIL ${dpi}dpi: the prefix's DPI could not be set"
    failed=$((failed + 1))
    continue
  fi
  case_prefix="${dpi}dpi/"
  for c in $scale_cases; do
    wanted "$c" && run_case "$c" "$c" "$dpi"
  done
done
case_prefix=""
echo "win32-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
