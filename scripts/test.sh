#!/usr/bin/env bash
# Runs every test of Sorvane from a fresh clone on Debian 12 (as root): installs what the
# tests need, builds the Linux and Win32 programs, and runs the unit tests, the end-to-end
# tests under Xvfb and under Wine, the sanitizer build and the fuzz targets.
#
# Every suite is a set of CTest tests, and each test stage writes CTest's JUnit file, from which
# the tally is taken. Every stage starts at once: a test stage waits for the build it needs, then
# runs its tests side by side (ctest -j <cores>). The test stages that only load the processors
# run at a lower priority than the end-to-end stages, whose cases wait on the clock. A
# stage's output is printed whole once it has ended, in the order of the stages, with its time.
# Every stage is part of the verdict: a stage whose script is missing fails the run, and so does a
# build that fails (the stages that need it count as failed).
# Ends with one line, "sorvane: N passed, M failed".
# Usage: scripts/test.sh [--no-fuzz]
set -uo pipefail
cd "$(dirname "$0")/.."
fuzz=1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-fuzz) fuzz=0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

jobs=$(nproc)
results=$(mktemp -d /tmp/sorvane-test.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null; done
  rm -rf "$results"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# present <path>: a stage's own script must be there and executable.
present() {
  if [ ! -f "$1" ]; then echo "stage script missing: $1"; return 1; fi
  if [ ! -x "$1" ]; then echo "stage script not executable: $1"; return 1; fi
}
script() { present "$1" && "$@"; }

# built <stage>: waits for a build stage (or the Linux configure) to end; fails, saying so,
# unless it ended well.
built() {
  local since=$SECONDS
  while [ ! -f "$results/$1.status" ]; do sleep 1; done
  [ $((SECONDS - since)) -eq 0 ] || echo "(waited $((SECONDS - since)) s for the $1 stage)"
  [ "$(cut -d' ' -f1 "$results/$1.status")" = 0 ] && return 0
  echo "not run: the $1 stage failed"
  return 1
}

# A build folder's tests, side by side, with the JUnit file of the stage.
tests_of() {
  local dir=$1
  shift
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error --timeout 900 \
    --output-junit "$junit" "$@"
}

# The Linux build says when it is configured too: the checks of the sources need no more.
build_linux() {
  local rc=0
  cmake --preset linux >/dev/null || rc=$?
  echo "$rc 0" >"$results/linux-configure.status.new"
  mv "$results/linux-configure.status.new" "$results/linux-configure.status"
  [ "$rc" -eq 0 ] && cmake --build build/linux -j "$jobs"
}
build_win32() { cmake --preset win32 >/dev/null && cmake --build build/win32 -j "$jobs"; }
build_win32_unit() { script tests/unit/win32/run.sh --build-only; }
build_sanitize() { script scripts/sanitize.sh --build-only; }
build_fuzz() { script scripts/fuzz.sh --build-only; }
test_format() {
  present scripts/check-format.sh && built linux-configure &&
    tests_of build/linux -R '^check_format$'
}
# After the format check, which runs CTest in the same build folder.
test_includes() {
  while [ ! -f "$results/test-format.status" ]; do sleep 1; done
  present scripts/check-includes.sh && present scripts/check-pipes.sh &&
    present scripts/check-map.sh && built linux-configure &&
    tests_of build/linux -R '^check_(includes|pipes|map)$'
}
test_linux() { built linux && tests_of build/linux -LE static; }
test_win32_unit() { built win32-unit && script tests/unit/win32/run.sh --output-junit "$junit"; }
test_win32() { built win32 && tests_of build/win32; }
test_sanitize() { built sanitize && script scripts/sanitize.sh --output-junit "$junit"; }
test_fuzz() { built fuzz && script scripts/fuzz.sh --output-junit "$junit"; }

# start <id> <name> <function> [low]: starts a stage in the background, in a process group of its
# own (at a lower priority with "low"), its output kept in its log; a test stage writes its JUnit
# file to $junit. Its status, "<exit status> <seconds>", is written once it has ended.
ids=()
names=()
start() {
  ids+=("$1")
  names+=("$2")
  set -m
  (
    [ "${4:-}" != low ] || renice -n 10 -p "$BASHPID" >/dev/null
    export junit=$results/$1.xml
    began=$SECONDS
    "$3" >"$results/$1.log" 2>&1 </dev/null
    echo "$? $((SECONDS - began))" >"$results/$1.status.new"
    mv "$results/$1.status.new" "$results/$1.status"
  ) &
  pids+=($!)
  set +m
}

# The counts of a JUnit file: "passed failed skipped". A test that did not run counts as failed
# (a fixture that failed, a program not found) unless it was skipped on purpose or disabled.
junit_counts() {
  python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
passed = failed = skipped = 0
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    reason = case.find("skipped")
    if case.get("status") == "run":
        passed += 1
    elif case.get("status") == "disabled" or (
            reason is not None and reason.get("message", "").startswith("SKIP_")):
        skipped += 1
    else:
        failed += 1
print(passed, failed, skipped)
PY
}

passed=0
failed=0
skipped=0
failures=()
times=()
# finish <index>: waits for a stage, prints its output and adds its counts to the tally. A build
# counts nothing unless it fails; a test stage counts its tests, and one failure more when it
# failed without a failed test (a missing script, a failed build, ctest itself).
finish() {
  local id=${ids[$1]} name=${names[$1]} rc seconds p=0 f=0 s=0
  wait "${pids[$1]}"
  read -r rc seconds <"$results/$id.status" 2>/dev/null || { rc=1 seconds=0; }
  echo "=== $name ($seconds s)"
  cat "$results/$id.log"
  if [ -s "$results/$id.xml" ]; then
    read -r p f s < <(junit_counts "$results/$id.xml") || { p=0 f=1 s=0; }
  fi
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  [ "$rc" -eq 0 ] || failures+=("$name")
  times+=("$(printf '%5d s  %s' "$seconds" "$name")")
}

echo "=== dependencies"
bash scripts/install-deps.sh all || { echo "dependency install failed"; exit 1; }
began=$SECONDS

start linux "linux build" build_linux
start win32 "win32 build" build_win32
start win32-unit "win32-unit build (the core's unit tests cross-built for Windows)" build_win32_unit
start sanitize "sanitize build" build_sanitize
[ "$fuzz" -eq 0 ] || start fuzz "fuzz build" build_fuzz
start test-format "every C++ file formatted by .clang-format" test_format low
start test-includes "the core's includes allowed, every file and target on the map, no pipe that may end early" test_includes low
start test-linux "linux tests: unit, faults, end-to-end and hostile under Xvfb" test_linux
start test-win32-unit "win32 unit tests under Wine (the core as the Windows program ships it)" \
  test_win32_unit low
start test-win32 "win32 end-to-end and hostile under Wine" test_win32
start test-sanitize "unit tests under ASan and UBSan" test_sanitize low
[ "$fuzz" -eq 0 ] || start test-fuzz "fuzz targets: corpus replayed, then a fixed-seed run" test_fuzz low
for ((i = 0; i < ${#ids[@]}; i++)); do finish "$i"; done

echo
echo "stage times (each from the run's start of the stages; $((SECONDS - began)) s in all):"
printf '%s\n' "${times[@]}"
[ "$skipped" -eq 0 ] || echo "($skipped tests skipped, each with its reason above)"
if [ ${#failures[@]} -gt 0 ]; then
  echo "failed stages: ${failures[*]}"
fi
echo "sorvane: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ ${#failures[@]} -eq 0 ]
