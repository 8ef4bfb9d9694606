#!/usr/bin/env bash
# Runs one end-to-end case of the Linux program: run_case.sh <case>.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
source "$here/cases_window.sh"
source "$here/cases_startup.sh"
source "$here/cases_scale.sh"
source "$here/cases_wm.sh"
source "$here/cases_time.sh"
source "$here/cases_keys.sh"

[ $# = 1 ] && declare -F "case_$1" >/dev/null || { echo "usage: $0 <case>" >&2; exit 2; }
# A case may lay out the window manager's settings before it starts.
if declare -F "settings_$1" >/dev/null; then "settings_$1"; fi
start_display
"case_$1"
echo "PASS: $1"
