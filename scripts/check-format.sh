#!/usr/bin/env bash
# Fails on any C++ file of the tree that .clang-format would change, and names each one.
# Format them with: git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i
set -uo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format) || {
  echo "clang-format not found"; exit 1; }
checked=0
failed=0
while IFS= read -r file; do
  if "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    checked=$((checked + 1))
  else
    checked=$((checked + 1))
    failed=$((failed + 1))
    echo "not formatted: $file"
  fi
done < <(git ls-files '*.cpp' '*.h')
echo "format: $checked files checked, $failed not formatted"
[ "$failed" -eq 0 ]
