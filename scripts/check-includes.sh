#!/usr/bin/env bash
# Fails on any file of the core (core/, settings/) that includes a system, toolkit or backend
# header: the core builds and runs with the standard library alone, and the backends depend on
# it, never the other way round.
set -uo pipefail
cd "$(dirname "$0")/.."
checked=0
failed=0
while IFS= read -r file; do
  checked=$((checked + 1))
  if hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((windows|winuser|wingdi|winbase|shlwapi|shellapi|unistd|fcntl|dlfcn|pthread)\.h|FL/|X11/|sys/|platform/|keyhook/)' "$file"); then
    failed=$((failed + 1))
    while IFS= read -r hit; do echo "forbidden include: $file:$hit"; done <<<"$hits"
  fi
done < <(git ls-files 'core/*' 'settings/*' | grep -E '\.(h|cpp|inc)$')
echo "includes: $checked files checked, $failed with a forbidden include"
[ "$checked" -gt 0 ] && [ "$failed" -eq 0 ]
