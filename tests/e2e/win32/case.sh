#!/usr/bin/env bash
# One end-to-end case of the Windows build under Wine: the real Sorvane.exe and KeyHook.dll in a
# Wine prefix of the case's own on an Xvfb display of its own, driven by real key presses and
# mouse clicks. With a DPI, the prefix is set to that display scale before the program starts.
# Prints "PASS <case>", "FAIL <case>: <why>" or "SKIP <case>: <why>"; exits 0, 1 or 77 (skipped).
# Usage: tests/e2e/win32/case.sh <build-dir> <case> [<dpi>] [--screenshot <file.png>]
#          [--scaled-screenshot <dpi> <file.png>]
# The cases are the functions of cases_<topic>.sh, each file declaring its own in its "# cases"
# lines; CTest runs each (tests/e2e/win32/CMakeLists.txt).
set -u

usage() {
  echo "usage: $0 <build-dir> <case> [<dpi>] [--screenshot <file.png>]" \
    "[--scaled-screenshot <dpi> <file.png>]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
build_dir=$1 name=$2
shift 2
dpi=""
case ${1:-} in [0-9]*) dpi=$1; shift ;; esac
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
for file in "$here"/cases_*.sh; do . "$file"; done
declared=$'\n'$(declared_cases "$here"/cases_*.sh)$'\n'
if [ -n "$dpi" ]; then want="$name [0-9]*"; else want=$name; fi
[[ $declared == *$'\n'$want$'\n'* ]] && declare -F "$name" >/dev/null ||
  { echo "no case $name${dpi:+ at a DPI} in $here/cases_*.sh" >&2; exit 2; }

# The driver checks that the program and the system both run at the DPI given before anything
# else is looked at.
win32_setup "$build_dir" "e2e-win32-$name" "$dpi"

# The steps the cases share.

# Frame position "x y" in pixels, from the driver's geometry line.
frame_position() { driver geometry | awk '{print $2, $3}'; }

# The [Window] values the program wrote, as "Top=... Left=... Front=...".
saved_window() { echo "$(ini_value Window Top) $(ini_value Window Left) $(ini_value Window Front)"; }

# A person reaches for the menu once the window has shown up and painted; a click that comes
# while Wine is still bringing the new window up is sometimes lost.
wait_painted() {
  expect caption found driver wait-window || return 1
  expect separator etched driver separator || return 1
}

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

if [ -n "$dpi" ]; then
  case_prefix="${dpi}dpi/"
  run_case "$name" "$name" "$dpi"
else
  run_case "$name" "$name"
fi
[ "$failed" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
exit 0
