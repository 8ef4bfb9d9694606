#!/usr/bin/env bash
# End-to-end tests of the Windows build under Wine, by hand: every case of cases.sh (or those
# named), then the window's cases at each display scale, one after another, each in a prefix and
# on a display of its own (case.sh). CTest runs the same cases side by side: ctest --test-dir
# build/win32 -L e2e.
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
options=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/cases.sh"
. "$here/../../wine/prefix.sh"
wine_template >/dev/null || exit 2

# Whether a case is among those asked for.
wanted() { [[ -z ${SORVANE_E2E_CASES:-} || " $SORVANE_E2E_CASES " == *" $1 "* ]]; }

passed=0
failed=0
skipped=0
one() {
  bash "$here/case.sh" "$build_dir" "$@" "${options[@]}"
  case $? in
    0) passed=$((passed + 1)) ;;
    77) skipped=$((skipped + 1)) ;;
    *) failed=$((failed + 1)) ;;
  esac
}
for c in $cases; do wanted "$c" && one "$c"; done
for dpi in ${SORVANE_E2E_DPIS-$scale_dpis}; do
  for c in $scale_cases; do wanted "$c" && one "$c" "$dpi"; done
done
echo "win32-e2e: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
