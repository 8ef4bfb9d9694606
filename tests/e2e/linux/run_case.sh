#!/usr/bin/env bash
# Runs one end-to-end case of the Linux program: run_case.sh <case>.
source "$(dirname "$0")/lib.sh"
for file in "$(dirname "$0")"/cases_*.sh; do source "$file"; done

[ $# = 1 ] && declare -F "case_$1" >/dev/null || { echo "usage: $0 <case>" >&2; exit 2; }
# A case may lay out the window manager's settings before it starts.
if declare -F "settings_$1" >/dev/null; then "settings_$1"; fi
start_display
"case_$1"
echo "PASS: $1"
