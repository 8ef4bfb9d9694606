#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each one, side by side, each on a copy of
# its seed corpus so the committed one never grows.
#
#   scripts/fuzz.sh [ctest arguments]  the run of the test command: CTest runs each target as a
#                                      test (tests/CMakeLists.txt): every corpus input replayed,
#                                      then a bounded run from a fixed seed. Same code, same
#                                      verdict.
#   scripts/fuzz.sh --build-only       the build alone
#   scripts/fuzz.sh --random SECONDS   exploring by hand: a random seed for SECONDS per target.
#   scripts/fuzz.sh --target NAME BINARY
#                                      one target's fixed run, as CTest runs it
#
# Prints executions and coverage per target; exits non-zero if any target failed. A failing
# input is kept under build/fuzz/artifacts/<target>/ and printed with the command that adds it to
# the seed corpus: every input that ever failed stays there as a regression case.
set -euo pipefail

mode=fixed
seconds=0
ctest_arguments=()
case "${1:-}" in
  --random)
    mode=random
    seconds="${2:?usage: scripts/fuzz.sh [--random SECONDS]}"
    ;;
  --build-only) mode=build ;;
  --target)
    mode=target
    target_name="${2:?usage: scripts/fuzz.sh --target NAME BINARY}"
    target_binary="${3:?usage: scripts/fuzz.sh --target NAME BINARY}"
    ;;
  *) ctest_arguments=("$@") ;;
esac

# Runs from the fixed seed: about half a minute of each target on one core.
declare -A fixed_runs=([conversions]=100000 [ini_store]=100000)
readonly fixed_seed=20261220

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
cd "$root"

# One target: the corpus replayed, then the fixed or random run. -timeout catches a single
# input that hangs; the outer timeout a run that never ends. Its output goes to $log.
run_target() {
  local name=$1 binary=$2 artifacts=$3 corpus=$4
  local limit=$((seconds + 600))
  local common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -reload=0
                -artifact_prefix="$artifacts/")
  # The same seed explores the same inputs only where addresses repeat too: the instrumentation
  # counts how deep the stack reaches, and the stack's address moves with each start. So the
  # fixed run goes without address randomisation where the system allows it; the corpus is
  # never reloaded behind the fuzzer's back.
  local same_addresses=()
  if [ "$mode" != random ] && setarch "$(uname -m)" -R true 2>/dev/null; then
    same_addresses=(setarch "$(uname -m)" -R)
  fi
  timeout --kill-after=30 "$limit" "${same_addresses[@]}" "$binary" "${common[@]}" \
    -seed="$fixed_seed" -runs=0 "tests/fuzz/corpus/$name" || return
  if [ "$mode" != random ]; then
    timeout --kill-after=30 "$limit" "${same_addresses[@]}" "$binary" "${common[@]}" \
      -seed="$fixed_seed" -runs="${fixed_runs[$name]:-100000}" "$corpus"
  else
    timeout --kill-after=30 "$limit" "$binary" "${common[@]}" -seed=0 \
      -max_total_time="$seconds" "$corpus"
  fi
}

# report <name> <status> <log>: the target's line, and on failure what it found.
report() {
  local name=$1 status=$2 log=$3 units cov
  units="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 |
    grep -o '[0-9]*$' || true)"
  cov="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | grep -o 'cov: [0-9]*' || true)"
  if [[ $status -eq 0 ]]; then
    printf '%-12s ok      executions %s  %s\n' "$name" "${units:-?}" "${cov:-cov: ?}"
    return 0
  fi
  printf '%-12s FAILED  (exit %d)  executions %s\n' "$name" "$status" "${units:-?}"
  grep -E 'INFO: Seed' "$log" | tail -n 1 | sed 's/^/  /' || true
  grep -m 20 -E 'ERROR|SUMMARY|^[a-z].*: |section \[|Test unit written' "$log" || true
  cp "$log" "$build/artifacts/$name/last-run.log"
  echo "  log: $build/artifacts/$name/last-run.log"
  local input
  input="$(grep -o 'Test unit written to .*' "$log" | tail -n 1 | sed 's/Test unit written to //')"
  if [ -n "$input" ] && [ -f "$input" ]; then
    echo "  failing input ($(stat -c %s "$input") bytes):"
    od -A d -c "$input" | sed -n '1,20s/^/    /p'
    echo "  keep it as a regression case once fixed:"
    echo "    cp '$input' tests/fuzz/corpus/$name/regress-<what-it-shows>"
  fi
  return 1
}

# One target on a copy of its corpus; the line it reports is kept for the run's summary.
one_target() {
  local name=$1 binary=$2 work status=0
  work="$(mktemp -d)"
  mkdir -p "$work/corpus" "$build/artifacts/$name"
  cp "tests/fuzz/corpus/$name/"* "$work/corpus/"
  run_target "$name" "$binary" "$build/artifacts/$name" "$work/corpus" >"$work/log" 2>&1 ||
    status=$?
  report "$name" "$status" "$work/log" | tee "$build/artifacts/$name/summary.txt" || status=1
  rm -rf "$work"
  return "$status"
}

if [ "$mode" = target ]; then
  one_target "$target_name" "$target_binary"
  exit
fi

mapfile -t targets < <(find tests/fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' |
  sed 's/\.cpp$//' | sort)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"
[ "$mode" != build ] || exit 0

if [ "$mode" = fixed ]; then
  for target in "${targets[@]}"; do rm -f "$build/artifacts/${target#fuzz_}/summary.txt"; done
  status=0
  ctest --test-dir "$build" -L fuzz -j "${#targets[@]}" --output-on-failure --no-tests=error \
    "${ctest_arguments[@]}" || status=$?
  for target in "${targets[@]}"; do cat "$build/artifacts/${target#fuzz_}/summary.txt" 2>/dev/null; done
  exit "$status"
fi

declare -A pids
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  one_target "$name" "$build/tests/fuzz/$target" >"$build/artifacts/$name.out" 2>&1 &
  pids[$name]=$!
done
failed=0
passed=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  if wait "${pids[$name]}"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  cat "$build/artifacts/$name.out"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
