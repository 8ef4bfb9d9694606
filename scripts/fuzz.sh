#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each one for the given number of seconds
# (default 60), all at once, each on a copy of its seed corpus so the committed one never grows.
# Prints executions and coverage per target; exits non-zero if any target crashed or hung.
# A crashing input is kept under build/fuzz/artifacts/<target>/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
cd "$root"

mapfile -t targets < <(find tests/fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' |
  sed 's/\.cpp$//' | sort)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

declare -A pids
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  mkdir -p "$work/$name" "$build/artifacts/$name"
  cp "tests/fuzz/corpus/$name/"* "$work/$name/"
  # -timeout catches a single input that hangs; the outer timeout a run that never ends.
  timeout --kill-after=30 "$((seconds + 120))" \
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" "$work/$name" \
    >"$work/$name.log" 2>&1 &
  pids[$name]=$!
done

failed=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  status=0
  wait "${pids[$name]}" || status=$?
  log="$work/$name.log"
  units="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  cov="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | grep -o 'cov: [0-9]*' || true)"
  if [[ $status -eq 0 ]]; then
    printf '%-12s ok      executions %s  %s\n' "$name" "${units:-?}" "${cov:-cov: ?}"
  else
    failed=1
    printf '%-12s FAILED  (exit %d)  executions %s\n' "$name" "$status" "${units:-?}"
    grep -E 'ERROR|SUMMARY|^[a-z].*: |section \[|Test unit written' "$log" | head -n 20 || true
    cp "$log" "$build/artifacts/$name/last-run.log"
    echo "  log: $build/artifacts/$name/last-run.log"
  fi
done
exit "$failed"
