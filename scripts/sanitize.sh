#!/usr/bin/env bash
# Builds the unit and fault tests under AddressSanitizer and UndefinedBehaviorSanitizer (preset
# "sanitize": clang, no FLTK backend) and runs every test labelled "unit".
# Usage: scripts/sanitize.sh [--build-only | ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

# Leaks count as failures; a sanitizer report stops the test that made it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
[ "${1:-}" != --build-only ] || exit 0
ctest --preset sanitize -j "$(nproc)" --no-tests=error "$@"
