#!/usr/bin/env bash
# Fails on any pipe, in the shell scripts, into a reader that may stop before its input ends
# (grep -q, -l, -L or -m, head): under pipefail the writer then dies of SIGPIPE now and then, and
# the script's verdict with it (docs/traps.md). Read the whole output first instead.
set -uo pipefail
cd "$(dirname "$0")/.."
checked=0
failed=0
while IFS= read -r file; do
  first=""
  [[ $file == *.sh ]] || IFS= read -r first <"$file" 2>/dev/null
  [[ $file == *.sh || $first == '#!'*sh ]] || continue
  checked=$((checked + 1))
  # Comments dropped; a line that ends in a pipe or a backslash joined to the next, so that a
  # reader is seen with the pipe before it.
  if hits=$(awk '
    { line = $0; sub(/^[ \t]*#.*/, "", line) }
    pending != "" { line = pending " " line }
    line ~ /(\||\\)[ \t]*$/ {
      if (pending == "") start = FNR
      pending = line; sub(/\\[ \t]*$/, "", pending); next
    }
    pending == "" { start = FNR }
    { pending = "" }
    line ~ /(^|[^|])\|[ \t]*(grep[ \t]+(-[A-Za-z0-9]+[ \t]+)*-[A-Za-z0-9]*[qlLm]|head([ \t]|$|\))|grep[ \t]+.*--(quiet|silent|max-count|files-with))/ {
      print start ": " line; found = 1
    }
    END { exit !found }' "$file"); then
    failed=$((failed + 1))
    while IFS= read -r hit; do echo "pipe into a reader that may stop early: $file:$hit"; done <<<"$hits"
  fi
done < <(git ls-files)
echo "pipes: $checked scripts checked, $failed with a pipe into a reader that may stop early"
[ "$checked" -gt 0 ] && [ "$failed" -eq 0 ]
