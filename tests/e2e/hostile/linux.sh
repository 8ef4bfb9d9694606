#!/usr/bin/env bash
# The Linux program against hostile settings files and hostile hook libraries, on one Xvfb
# display with openbox for the whole run. Prints one line per case: "PASS linux <case>",
# "FAIL linux <case>: <why>" or "SKIP linux <case>: <why>", then the counts; fails if a case
# failed, exits 77 if every case was skipped.
# Usage: linux.sh <linux-build-dir> <folder made by make_files.py> [<case>...]
# CTest runs each case on its own (CMakeLists.txt).
build=$(cd "$1" && pwd)
FILES=$(cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
export SORVANE_BIN_DIR=$build/bin XPROBE=$build/tests/e2e/linux/xprobe
caption_file=$build/tests/e2e/caption.txt
for f in "$SORVANE_BIN_DIR/Sorvane" "$SORVANE_BIN_DIR/libKeyHook.so" "$XPROBE" "$caption_file"; do
  [ -f "$f" ] || { echo "missing $f (build the linux preset first)" >&2; exit 2; }
done
SORVANE_CAPTION=$(cat "$caption_file")
export SORVANE_CAPTION
source "$HERE/../linux/lib.sh"
source "$HERE/verdict.sh"
set +e

# Other users reach the program's folder and the display: the permission cases run as nobody,
# for whom the file modes mean what they say.
chmod 0755 "$WORK"
start_display
NOBODY=""
if id nobody >/dev/null 2>&1 && xhost +si:localuser:nobody >/dev/null 2>&1; then
  NOBODY=nobody
fi
base_pids=${#PIDS[@]}

# Ends what a case started, whether it passed or not.
end_case() {
  local i
  for ((i = ${#PIDS[@]} - 1; i >= base_pids; i--)); do kill "${PIDS[i]}" 2>/dev/null || true; done
  for ((i = ${#PIDS[@]} - 1; i >= base_pids; i--)); do wait "${PIDS[i]}" 2>/dev/null || true; done
  return 0
}

# run_one <name> <function> [arguments]: the case runs in a subshell with errexit, so that
# fail ends the case and not the run.
run_one() {
  local name=$1 rc
  shift
  (
    set -e
    trap end_case EXIT
    "$@"
    exit 0
  ) </dev/null >"$WORK/case.log" 2>&1
  rc=$?
  case $rc in
    0) echo "PASS linux $name" ;;
    77) echo "SKIP linux $name: $(tail -n 1 "$WORK/case.log")" ;;
    *)
      echo "FAIL linux $name: $(grep -m1 '^FAIL' "$WORK/case.log" || tail -n 1 "$WORK/case.log")"
      sed "s/^/    /" "$WORK/case.log" | tail -n 20
      ;;
  esac
  return "$rc"
}

skip() {
  echo "$*"
  exit 77
}

# Starts the program from its folder as the user given (root or nobody) and waits for the
# window; no warning box may come first, unless "warned": then the one warning box of start-up is
# dismissed first.
start_as() {
  local user=$1 cwd=${2:-$APP} warned=${3:-}
  if [ "$user" = root ]; then
    (cd "$cwd" && exec "$APP/Sorvane") >"$WORK/app.log" 2>&1 &
  else
    (cd "$cwd" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env HOME=/nonexistent "$APP/Sorvane") >"$WORK/app.log" 2>&1 &
  fi
  APP_PID=$!
  PIDS+=($APP_PID)
  if [ -n "$warned" ]; then
    dismiss_start_warning
    return
  fi
  WID=$(probe find "$CAPTION" $TIMEOUT) || fail "no window captioned $CAPTION" \
    "(program $(kill -0 $APP_PID 2>/dev/null && echo running || echo ended))"
  read_geometry
}

no_box() { ! probe find "Sorvane" 0 >/dev/null; }

# Presses a row's key until the row shows its full bar. A row of 0 seconds shows it only until
# the next tick, which may come right after the press: then the key is pressed again.
press_row() {
  local row=$1 try
  for try in 1 2 3 4 5; do
    xdotool key "F$((row + 1))"
    probe wait-cyan "$(bar_x)" "$(bar_probe_y "$row")" 100 98 3 && return 0
  done
  fail "F$((row + 1)): row $row never showed its full bar"
}

# close_by menu|close-box [warned]: closes the window; "warned": the one warning box of the close
# is dismissed first.
close_by() {
  if [ "$1" = menu ]; then
    open_menu
    read_bands
    click_band 3
  else
    probe close "$WID"
  fi
  if [ -n "${2:-}" ]; then
    local box
    box=$(probe find "Sorvane" $TIMEOUT) || fail "no warning box at closing"
    focus_is "$box" || xdotool windowactivate "$box"
    poll $TIMEOUT focus_is "$box" || fail "the warning box at closing has no focus"
    xdotool key Return
    probe gone "$box" $TIMEOUT || fail "Return did not dismiss the warning at closing"
  fi
  wait_exit 0
}

# What the folder holds besides the program: no copies left behind by a write.
folder_is() { [ "$(LC_ALL=C ls -A "$APP" | tr '\n' ' ')" = "$1" ]; }

settings_case() {
  local name=$1 kind=$2 front=$3 top=$4 left=$5 closer=$6 user=root
  rm -rf "$APP"
  mkdir -p "$APP"
  cp "$SORVANE_BIN_DIR/Sorvane" "$SORVANE_BIN_DIR/libKeyHook.so" "$APP/"
  INI=$APP/Sorvane.ini
  local before=$WORK/before.ini
  lay_settings "$kind" "$name" "$INI" "$before"
  case $kind in
    unreadable) chmod 0200 "$INI" ;;
    readonly-file) chmod 0444 "$INI" ;;
  esac
  case $kind in
    unreadable | readonly-file | readonly-folder)
      [ -n "$NOBODY" ] || skip "no user nobody that may use the display: as root no mode holds"
      user=nobody
      chown -R nobody:nogroup "$APP"
      ;;
  esac
  local mode_before
  mode_before=$(stat -c %a "$INI" 2>/dev/null || echo 644)
  [ "$kind" != readonly-folder ] || chmod 0555 "$APP"

  if [ -n "$(settings_box "$kind")" ]; then start_as $user "" warned; else start_as $user; fi
  no_box || fail "a message box came up"
  # A window restored in front comes up without taking the focus: the keys need it.
  focus_is "$WID" || xdotool windowactivate "$WID"
  poll $TIMEOUT focus_is "$WID" || fail "the window has no focus"
  if [ "$front" = above ]; then
    poll $TIMEOUT is_above || fail "not in front: $(net_wm_state)"
  else
    not_above || fail "in front: $(net_wm_state)"
  fi
  local row
  for row in $(seq 0 11); do press_row "$row"; done
  no_box || fail "a message box came up after the keys"
  if [ -n "$(closing_box "$kind")" ]; then close_by "$closer" warned; else close_by "$closer"; fi
  no_box || fail "a message box came up at closing"
  chmod 0755 "$APP"
  # SORVANE_HOSTILE_KEEP=<folder> keeps each settings file as the program left it.
  if [ -n "${SORVANE_HOSTILE_KEEP:-}" ]; then
    mkdir -p "$SORVANE_HOSTILE_KEEP" && cp -r "$INI" "$SORVANE_HOSTILE_KEEP/linux-$name.ini"
  fi

  local files="Sorvane Sorvane.ini libKeyHook.so "
  folder_is "$files" || fail "the folder holds: $(ls -A "$APP" | tr '\n' ' ')"
  [ "$(stat -c %a "$INI")" = "$mode_before" ] || fail "mode $(stat -c %a "$INI"), was $mode_before"
  local why
  why=$(settings_verdict "$kind" "$INI" "$before" "$top" "$left" "$front") ||
    fail "settings file: $why"
}

decoy_unmapped() {
  no_decoy_in_maps || fail "a decoy is mapped: $(grep libKeyHook "/proc/$APP_PID/maps")"
}

# The decoy libKeyHook.so in the current folder and in a folder on LD_LIBRARY_PATH (and the
# empty entry there that means the current folder). A bare-name dlopen from the same place takes
# each of them: the placement would catch a search.
setup_decoys() {
  DECOY_CWD=$WORK/cwd
  DECOY_PATH=$WORK/ldpath
  rm -rf "$DECOY_CWD" "$DECOY_PATH"
  mkdir -p "$DECOY_CWD" "$DECOY_PATH"
  cc -shared -fPIC -o "$DECOY_CWD/libKeyHook.so" "$HERE/decoy/decoy_x11.c" || fail "decoy build"
  cp "$DECOY_CWD/libKeyHook.so" "$DECOY_PATH/"
  (cd "$DECOY_CWD" && LD_LIBRARY_PATH=: python3 -c 'import ctypes; ctypes.CDLL("libKeyHook.so")')
  (cd / && LD_LIBRARY_PATH=$DECOY_PATH python3 -c 'import ctypes; ctypes.CDLL("libKeyHook.so")')
  [ -f "$DECOY_CWD/libKeyHook.so.loaded" ] || fail "the current folder's decoy is not found by a search"
  [ -f "$DECOY_PATH/libKeyHook.so.loaded" ] || fail "LD_LIBRARY_PATH's decoy is not found by a search"
  rm -f "$DECOY_CWD"/*.loaded "$DECOY_PATH"/*.loaded
}

markers() { find "$DECOY_CWD" "$DECOY_PATH" -name 'libKeyHook.so.*' -printf '%f '; }
no_decoy_in_maps() { ! grep -qs -e "$DECOY_CWD" -e "$DECOY_PATH" "/proc/$APP_PID/maps"; }

start_among_decoys() {
  (cd "$DECOY_CWD" && LD_LIBRARY_PATH="$DECOY_PATH::" exec "$APP/Sorvane") >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
}

# Without libKeyHook.so beside the program: the warning, and no decoy loaded.
case_decoy_without_library() {
  setup_decoys
  install_app "[FTimer]" "F1=5"
  rm "$APP/libKeyHook.so"
  start_among_decoys
  dismiss_start_warning decoy_unmapped
  press_row 0
  no_decoy_in_maps || fail "a decoy is mapped"
  probe close "$WID"
  wait_exit 0
  [ -z "$(markers)" ] || fail "decoy markers: $(markers)"
}

# With the real library beside the program: it is the one loaded, and the keys reach the window
# from another program's focus.
case_decoy_with_library() {
  setup_decoys
  install_app "[FTimer]" "F3=30"
  start_among_decoys
  WID=$(probe find "$CAPTION" $TIMEOUT) || fail "no window"
  read_geometry
  no_box || fail "a warning box came up"
  grep -qs "$APP/libKeyHook.so" "/proc/$APP_PID/maps" || fail "the real library is not mapped"
  no_decoy_in_maps || fail "a decoy is mapped"
  focus_other_window "$WORK/other.keys"
  xdotool key F3
  wait_cyan 2 98 || fail "F3 from another program's focus did not restart row 2"
  xdotool windowactivate "$WID"
  poll $TIMEOUT focus_is "$WID" || fail "no focus back"
  probe close "$WID"
  wait_exit 0
  [ -z "$(markers)" ] || fail "decoy markers: $(markers)"
}

# Keys other than F1..F12 pressed while another window has the focus: not one reaches Sorvane,
# and the other window gets every one. F5 at the end shows that forwarding still works.
case_other_keys_not_forwarded() {
  install_app "[FTimer]" "F5=30"
  start_app
  "$XPROBE" watch-keys "$WID" "$WORK/sorvane.keys" &
  PIDS+=($!)
  poll $TIMEOUT grep -qs ready "$WORK/sorvane.keys" || fail "key watcher"
  focus_other_window "$WORK/other.keys"
  local keys=(a z 1 space Tab Return BackSpace Escape Left Delete Shift_L Control_L Alt_L Super_L
    shift+a ctrl+c alt+x F13 F24)
  xdotool key "${keys[@]}" F5
  wait_cyan 4 98 || fail "F5 did not restart row 4"
  poll $TIMEOUT grep -qs F5 "$WORK/sorvane.keys" || fail "no F5 at Sorvane"
  poll $TIMEOUT grep -qs F5 "$WORK/other.keys" || fail "the other window lost F5"
  [ "$(grep -v ready "$WORK/sorvane.keys" | tr '\n' ' ')" = "F5 sent " ] ||
    fail "Sorvane got: $(tr '\n' ' ' <"$WORK/sorvane.keys")"
  local wanted="a z 1 space Tab Return BackSpace Escape Left Delete Shift_L Control_L Alt_L"
  wanted+=" Super_L Shift_L a Control_L c Alt_L x F13 F24 F5"
  [ "$(awk '{print $1}' "$WORK/other.keys" | tr '\n' ' ')" = "$wanted " ] ||
    fail "the other window got: $(tr '\n' ' ' <"$WORK/other.keys")"
  grep -qv ' real$' "$WORK/other.keys" && fail "the other window got sent keys"
  local row
  for row in $(seq 0 11); do
    [ "$row" = 4 ] || [ "$(cyan_of_row "$row")" = 0 ] || fail "row $row changed"
  done
}

# SORVANE_HOSTILE_CASES="name ..." runs only the cases named.
# The cases named on the command line, or in SORVANE_HOSTILE_CASES="name ...", or all.
wanted=${*:3}
[ -n "$wanted" ] || wanted=${SORVANE_HOSTILE_CASES:-}
selected() { [ -z "$wanted" ] || [[ " $wanted " == *" $1 "* ]]; }

passed=0
failed=0
skipped=0
tally() {
  case $? in
    0) passed=$((passed + 1)) ;;
    77) skipped=$((skipped + 1)) ;;
    *) failed=$((failed + 1)) ;;
  esac
}

start=$SECONDS
# Every other case closes by the menu, the others by the close box, whichever cases run.
closer=menu
while IFS=$'\t' read -r name kind front top left _; do
  if selected "$name"; then
    run_one "$name" settings_case "$name" "$kind" "$front" "$top" "$left" "$closer"
    tally
  fi
  if [ "$closer" = menu ]; then closer=close-box; else closer=menu; fi
done <"$FILES/cases.tsv"
for c in $hook_cases; do
  selected "$c" || continue
  run_one "$c" "case_$c"
  tally
done
echo "linux: $passed passed, $failed failed, $skipped skipped in $((SECONDS - start)) s"
if [ $((passed + failed + skipped)) -eq 0 ]; then
  echo "no case named $wanted"
  exit 2
fi
[ "$failed" -eq 0 ] || exit 1
[ "$passed" -gt 0 ] || exit 77
