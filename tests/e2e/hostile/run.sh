#!/usr/bin/env bash
# Hostile settings files and hook libraries against both real programs: the Linux build under
# Xvfb with openbox, the Windows build under Wine. The files are made afresh into a temporary
# folder (the random one from SORVANE_HOSTILE_SEED, 1 unless set, so a failure can be rerun).
# Prints one line per case and ends with "hostile: N passed, M failed"; fails if any failed.
# Usage: tests/e2e/hostile/run.sh <linux-build-dir> <win32-build-dir>
# CTest runs the same cases one by one, side by side: ctest -L hostile in either build.
# SORVANE_HOSTILE_CASES="name ..." runs only the cases named, on both builds.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 <linux-build-dir> <win32-build-dir>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
files=$(mktemp -d /tmp/sorvane-hostile-files.XXXXXX)
trap 'rm -rf "$files"' EXIT
python3 "$here/make_files.py" "$files/set" "${SORVANE_HOSTILE_SEED:-1}" || exit 2

failed_runs=0
for build in linux win32; do
  dir=$1
  [ $build = linux ] || dir=$2
  bash "$here/$build.sh" "$dir" "$files/set" 2>&1 | tee "$files/$build.out"
  # A run that could not start its display or its Wine prefix names no case: it fails whole.
  if [ "${PIPESTATUS[0]}" -ne 0 ] && ! grep -q "^\(PASS\|FAIL\|SKIP\) $build" "$files/$build.out"; then
    echo "FAIL $build: the run did not start"
    failed_runs=$((failed_runs + 1))
  fi
done
passed=$(cat "$files"/*.out | grep -c '^PASS ')
failed=$(($(cat "$files"/*.out | grep -c '^FAIL ') + failed_runs))
skipped=$(cat "$files"/*.out | grep -c '^SKIP ')
[ "$skipped" = 0 ] || echo "($skipped skipped, each with its reason above)"
echo "hostile: $passed passed, $failed failed"
[ "$failed" = 0 ]
