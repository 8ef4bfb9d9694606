#!/usr/bin/env bash
# Runs every test of Sorvane from a fresh clone on Debian 12 (as root): installs what the
# tests need, builds the Linux and Win32 programs, and runs the unit tests, the end-to-end
# tests under Xvfb and under Wine, the sanitizer build and the fuzz targets.
# Every stage is part of the verdict: a stage whose script is missing fails the run.
# Usage: scripts/test.sh [--no-fuzz]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
fuzz=1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-fuzz) fuzz=0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

jobs=$(nproc)
passed=0
failed=0
failures=()
stage() {  # name, command...: runs one stage and adds its counts to the tally
  local name=$1; shift
  echo "=== $name"
  local log; log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  # ctest: "100% tests passed, 0 tests failed out of 42"; our scripts: "N passed, M failed"
  local p f
  if line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1); then
    f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    p=$(( $(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line") - f ))
  elif line=$(grep -E '^[a-z0-9 _-]*:? ?[0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1); then
    p=$(grep -oE '[0-9]+ passed' <<<"$line" | grep -oE '[0-9]+')
    f=$(grep -oE '[0-9]+ failed' <<<"$line" | grep -oE '[0-9]+')
  else
    p=0; f=0
  fi
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  passed=$((passed + p)); failed=$((failed + f))
  [ "$rc" -ne 0 ] && failures+=("$name")
  rm -f "$log"
  return 0
}

script() {  # path, arguments...: a stage's own script, which must be there and executable
  if [ ! -f "$1" ]; then echo "stage script missing: $1"; return 1; fi
  if [ ! -x "$1" ]; then echo "stage script not executable: $1"; return 1; fi
  "$@"
}

echo "=== dependencies"
bash scripts/install-deps.sh all || { echo "dependency install failed"; exit 1; }

stage "every C++ file formatted by .clang-format" script scripts/check-format.sh
stage "linux build" bash -c "cmake --preset linux >/dev/null && cmake --build build/linux -j $jobs"
stage "linux tests (unit and end-to-end under Xvfb)" \
  ctest --test-dir build/linux --output-on-failure -j "$jobs" --timeout 600
stage "win32 build" bash -c "cmake --preset win32 >/dev/null && cmake --build build/win32 -j $jobs"
stage "win32 unit tests under Wine (the core as the Windows program ships it)" \
  script tests/unit/win32/run.sh
stage "win32 end-to-end under Wine" script tests/e2e/win32/run.sh build/win32
stage "hostile settings files and decoy hook libraries, both programs" \
  script tests/e2e/hostile/run.sh build/linux build/win32
stage "unit tests under ASan and UBSan" script scripts/sanitize.sh
if [ "$fuzz" -eq 1 ]; then
  stage "fuzz targets: corpus replayed, then a fixed-seed run" script scripts/fuzz.sh
fi

echo
if [ ${#failures[@]} -gt 0 ]; then
  echo "failed stages: ${failures[*]}"
fi
echo "sorvane: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ ${#failures[@]} -eq 0 ]
