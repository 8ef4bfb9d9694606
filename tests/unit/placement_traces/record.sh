#!/usr/bin/env bash
# Records what a window manager does to the window, as the placement rules are given it, into a
# trace the unit tests replay: record.sh <scenario> <file>, under the window manager that
# SORVANE_E2E_WM names (openbox unless it names another), on Xvfb as the end-to-end cases start
# them, with the same variables (SORVANE_BIN_DIR, XPROBE, SORVANE_CAPTION) set.
# Scenarios: start_move (a stored position on the screen, then a move as a pager or the user
# makes it), offscreen_left (one partly left of the screen), above_top (one partly above it),
# states (fullscreen, maximised and iconified asked for and refused).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../e2e/linux/lib.sh"
source "$here/../../e2e/linux/cases_wm.sh"
[ $# = 2 ] || { echo "usage: $0 <scenario> <file>" >&2; exit 2; }
scenario=$1 out=$2
start_display
APP_ENV=(SORVANE_PLACEMENT_TRACE="$WORK/trace")
case $scenario in
  start_move) position=(Top=1500 Left=3000) what="stored frame 200,100; moved to 321,234 by xdotool windowmove" ;;
  offscreen_left) position=(Top=1500 Left=-750) what="stored frame -50,100, partly left of the screen" ;;
  above_top) position=(Top=-150 Left=3000) what="stored frame 200,-10, partly above the screen" ;;
  states) position=(Top=1500 Left=3000) what="stored frame 200,100; fullscreen, maximised, iconic asked for as a window menu would" ;;
  *) echo "no such scenario: $scenario" >&2 && exit 2 ;;
esac
install_app "[FTimer]" "F1=5" "[Window]" "${position[@]}"
start_app
outwait_program
case $scenario in
  start_move)
    xdotool windowmove "$WID" 321 234
    outwait_program
    ;;
  states)
    for request in "add _NET_WM_STATE_FULLSCREEN" \
      "add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ" "iconic"; do
      # shellcheck disable=SC2086
      ask_state $request
      outwait_program
    done
    ;;
esac
probe close "$WID"
wait_exit 0
{
  echo "# ${SORVANE_E2E_WM:-openbox} on Xvfb 1280x1024, recorded by record.sh $scenario" \
    "(SORVANE_PLACEMENT_TRACE): $what; saved Top=$(ini_value Window Top) Left=$(ini_value Window Left)"
  cat "$WORK/trace"
} >"$out"
