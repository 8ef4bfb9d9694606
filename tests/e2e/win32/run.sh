#!/usr/bin/env bash
# End-to-end tests of the Windows build under Wine, by hand: every case the cases_<topic>.sh files
# declare (or those named), then the cases declared at display scales, DPI by DPI, one after another, each in a prefix and
# on a display of its own (case.sh). CTest runs the same cases side by side: ctest --test-dir
# build/win32 -L e2e.
# Usage: tests/e2e/win32/run.sh <build-dir> [--screenshot <file.png>]
#          [--scaled-screenshot <dpi> <file.png>]
# SORVANE_E2E_CASES="name ..." runs only the cases named (see cases_*.sh);
# SORVANE_E2E_DPIS="dpi ..." only the display scales named (none with "").
set -u

usage() {
  echo "usage: $0 <build-dir> [--screenshot <file.png>] [--scaled-screenshot <dpi> <file.png>]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
build_dir=$1
shift
options=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
wine_template >/dev/null || exit 2

# Whether a case is among those asked for.
wanted() { [[ -z ${SORVANE_E2E_CASES:-} || " $SORVANE_E2E_CASES " == *" $1 "* ]]; }

passed=0
failed=0
skipped=0
one() {
  bash "$here/case.sh" "$build_dir" "$@" "${options[@]}" </dev/null
  case $? in
    0) passed=$((passed + 1)) ;;
    77) skipped=$((skipped + 1)) ;;
    *) failed=$((failed + 1)) ;;
  esac
}
# Whether a DPI is among those asked for.
wanted_dpi() { [[ -z ${SORVANE_E2E_DPIS+set} || " $SORVANE_E2E_DPIS " == *" $1 "* ]]; }

declared=$(declared_cases "$here"/cases_*.sh)
while read -r c dpi; do
  if [ -z "$dpi" ]; then wanted "$c" && one "$c"; fi
done <<<"$declared"
while read -r c dpi; do
  if [ -n "$dpi" ]; then wanted "$c" && wanted_dpi "$dpi" && one "$c" "$dpi"; fi
done < <(sort -s -n -k2,2 <<<"$declared")
echo "win32-e2e: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
