#!/usr/bin/env bash
# Runs one end-to-end case of the Linux program: run_case.sh <case>.
source "$(dirname "$0")/lib.sh"

# The window: caption, fixed size, the client area below the menu bar, the separator and the
# state before any key: every bar hidden under its cover.
case_layout() {
  install_app "[FTimer]" "F1=5"
  start_app
  [ "$(xprop -id "$WID" WM_NAME)" = "WM_NAME(STRING) = \"$CAPTION\"" ] || fail "WM_NAME"
  [ "$(xprop -id "$WID" _NET_WM_NAME)" = "_NET_WM_NAME(UTF8_STRING) = \"$CAPTION\"" ] ||
    fail "_NET_WM_NAME"
  [ "$CW" = $CLIENT_W ] || fail "client width $CW"
  [ $MENU -ge 16 ] && [ $MENU -le 40 ] || fail "menu bar height $MENU"
  local hints allowed
  hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
  grep -q "minimum size: $CW by $CH" <<<"$hints" || fail "no fixed minimum size: $hints"
  grep -q "maximum size: $CW by $CH" <<<"$hints" || fail "no fixed maximum size: $hints"
  allowed=$(xprop -id "$WID" _NET_WM_ALLOWED_ACTIONS)
  if grep -qE "_NET_WM_ACTION_(RESIZE|MAXIMIZE)" <<<"$allowed"; then fail "resizable: $allowed"; fi
  # The etched line: client rows 0 and 1, across the whole width.
  local top=$((CY + MENU)) x
  for x in 0 97 195; do
    [ "$(probe pixel $((CX + x)) $top)" = "128 128 128" ] || fail "separator dark row at $x"
    [ "$(probe pixel $((CX + x)) $((top + 1)))" = "255 255 255" ] || fail "separator light row"
  done
  [ "$(probe pixel $((CX + 2)) $((top + 4)))" = "212 208 200" ] || fail "window colour"
  local row
  for row in $(seq 0 11); do
    [ "$(cyan_of_row $row)" = 0 ] || fail "row $row shows its bar before any key"
    [ "$(probe pixel $(($(bar_x) + 50)) "$(bar_probe_y $row)")" = "255 255 255" ] ||
      fail "row $row: no window-coloured cover"
  done
  # The separator survives being covered: a window of our own over it, then gone.
  "$XPROBE" keywin "cover" "$WORK/cover.log" &
  local cover_pid=$!
  PIDS+=($cover_pid)
  local cover_wid
  cover_wid=$(probe find cover $TIMEOUT) || fail "no covering window"
  xdotool windowmove "$cover_wid" "$CX" "$CY"
  poll $TIMEOUT bash -c "[ \"\$('$XPROBE' pixel $CX $top)\" != '128 128 128' ]" ||
    fail "could not cover the window"
  kill $cover_pid
  poll $TIMEOUT bash -c "[ \"\$('$XPROBE' pixel $((CX + 5)) $top)\" = '128 128 128' ]" ||
    fail "separator gone after being covered"
  [ "$(probe pixel $((CX + 5)) $((top + 1)))" = "255 255 255" ] || fail "light row gone"
  shot layout
}

# The menu: one entry on the bar; its drop-down shows an entry, a divider and an entry.
case_menu() {
  install_app "[FTimer]" "F1=5"
  start_app
  [ "$(probe dark "$CX" "$CY" 80 "$MENU")" -gt 20 ] || fail "no text on the menu bar"
  open_menu
  shot menu
  read_bands
  [ "$(wc -l <<<"$BANDS")" = 3 ] || fail "drop-down bands: $BANDS"
  local top bottom share
  read -r top bottom share < <(sed -n 2p <<<"$BANDS")
  [ $((bottom - top)) -le 1 ] && [ "$share" -ge 80 ] || fail "no divider between: $BANDS"
  read -r top bottom share < <(sed -n 1p <<<"$BANDS")
  [ $((bottom - top)) -ge 6 ] || fail "first entry has no text: $BANDS"
  read -r top bottom share < <(sed -n 3p <<<"$BANDS")
  [ $((bottom - top)) -ge 6 ] || fail "last entry has no text: $BANDS"
  xdotool key Escape
  poll $TIMEOUT bash -c "! '$XPROBE' popup 0" || fail "Escape did not close the drop-down"
  xdotool key F1
  wait_cyan 0 98 || fail "keys after closing the drop-down"
}

# Durations from the settings file, a key restarting its row with the full bar, and the bars
# shrinking tick by tick to the covers the core gives.
case_rows() {
  install_app "[FTimer]" "F1=4" "F2=3" "F3=2" "F4=1" "F6=7" "F10=9"
  start_app
  local seq_file="$WORK/sequence"
  "$XPROBE" bar-sequence 0 $TIMEOUT 100 "$(bar_x)" "$(bar_probe_y 0)" "$(bar_x)" "$(bar_probe_y 1)" \
    "$(bar_x)" "$(bar_probe_y 2)" "$(bar_x)" "$(bar_probe_y 3)" >"$seq_file" &
  local watcher=$!
  PIDS+=($watcher)
  sleep 0.2
  xdotool key F1 F2 F3 F4
  wait $watcher || fail "bar watcher"
  # Covers per tick: duration 4 gives 25, 50, 75, 100; 3 gives 33, 67, 100; 2 gives 50, 100.
  local expected=(
    "0 $(cyan_for_cover 0) $(cyan_for_cover 25) $(cyan_for_cover 50) $(cyan_for_cover 75) 0"
    "0 $(cyan_for_cover 0) $(cyan_for_cover 33) $(cyan_for_cover 67) 0"
    "0 $(cyan_for_cover 0) $(cyan_for_cover 50) 0"
    "0 $(cyan_for_cover 0) 0")
  local i=0 line
  while read -r line; do
    [ "$line" = "${expected[i]}" ] || fail "row $i showed '$line', wanted '${expected[i]}'"
    i=$((i + 1))
  done <"$seq_file"
  [ $i = 4 ] || fail "watched $i rows"
  # Any shift state; F10 restarts its row and opens no menu; Escape leaves the window open.
  xdotool key shift+F6
  wait_cyan 5 98 || fail "shift+F6 did not restart row 5"
  xdotool key F10 Escape ctrl+F1
  wait_cyan 9 98 || fail "F10 did not restart row 9"
  wait_cyan 0 98 || fail "keys after F10 and Escape did not arrive"
  probe popup 0 >/dev/null && fail "F10 opened the menu"
  probe find "$CAPTION" 0 >/dev/null || fail "Escape closed the window"
  xdotool key F6 F10 F2 F3
  wait_cyan 2 98 || fail "rows restarted"
  shot rows
}

# F3 while another program has the focus restarts row 2 once, through the hook, and the other
# program still gets F3; with the focus on Sorvane the hook stays out of the way.
case_global_keys() {
  install_app "[FTimer]" "F3=30" "F4=30" "F5=30" "F6=30"
  start_app
  "$XPROBE" watch-keys "$WID" "$WORK/sorvane.keys" &
  PIDS+=($!)
  poll $TIMEOUT grep -qs ready "$WORK/sorvane.keys" || fail "key watcher"
  focus_other_window "$WORK/other.keys"
  # F5 marks the end: a second delivery of F3 would come before it.
  xdotool key F3 F5
  wait_cyan 2 98 || fail "row 2 not restarted from another program's focus"
  wait_cyan 4 98 || fail "row 4 not restarted"
  poll $TIMEOUT grep -qs "F5" "$WORK/sorvane.keys" || fail "no F5 at Sorvane"
  [ "$(grep -v ready "$WORK/sorvane.keys" | tr '\n' ' ')" = "F3 sent F5 sent " ] ||
    fail "Sorvane got: $(cat "$WORK/sorvane.keys")"
  poll $TIMEOUT grep -qs "F5" "$WORK/other.keys" || fail "the other window lost F5"
  [ "$(tr '\n' ' ' <"$WORK/other.keys")" = "F3 real F5 real " ] ||
    fail "the other window got: $(cat "$WORK/other.keys")"
  # Other keys are not forwarded.
  xdotool key a Escape
  xdotool windowactivate "$WID"
  poll $TIMEOUT focus_is "$WID" || fail "Sorvane did not get the focus back"
  local seen
  seen=$(wc -l <"$WORK/sorvane.keys")
  xdotool key F4 F6
  wait_cyan 5 98 || fail "row 5 not restarted with the focus on Sorvane"
  poll $TIMEOUT grep -qs "F6" "$WORK/sorvane.keys" || fail "no F6 at Sorvane"
  [ "$(tail -n +$((seen + 1)) "$WORK/sorvane.keys" | tr '\n' ' ')" = "F4 real F6 real " ] ||
    fail "with the focus, Sorvane got: $(cat "$WORK/sorvane.keys")"
  [ "$(tr '\n' ' ' <"$WORK/other.keys")" = "F3 real F5 real a real Escape real " ] ||
    fail "the other window got: $(cat "$WORK/other.keys")"
}

# The in-front switch: the menu entry puts the window above the others with the mark shown,
# again takes it back; the state is saved at close and restored at the next start, where the
# window comes up in front without taking the focus.
case_front() {
  install_app "[FTimer]" "F1=5"
  start_app
  not_above || fail "in front before any switch"
  open_menu
  read_bands
  local unmarked
  unmarked=$(probe dark $((PX + 4)) $((PY + 4)) 24 $((PH / 3)))
  click_band 1
  poll $TIMEOUT is_above || fail "no _NET_WM_STATE_ABOVE after the switch: $(net_wm_state)"
  open_menu
  shot front-marked
  read_bands
  [ "$(probe dark $((PX + 4)) $((PY + 4)) 24 $((PH / 3)))" -gt "$unmarked" ] ||
    fail "no check mark"
  click_band 1
  poll $TIMEOUT not_above || fail "still in front after switching back"
  open_menu
  read_bands
  [ "$(probe dark $((PX + 4)) $((PY + 4)) 24 $((PH / 3)))" = "$unmarked" ] ||
    fail "check mark still shown"
  click_band 1
  poll $TIMEOUT is_above || fail "not in front again"
  open_menu
  read_bands
  click_band 3
  wait_exit 0
  [ "$(ini_value Window Front)" = "True" ] || fail "Front not saved: $(cat "$INI")"

  "$XPROBE" keywin "e2e other" "$WORK/other.keys" &
  PIDS+=($!)
  local other
  other=$(probe find "e2e other" $TIMEOUT) || fail "no other window"
  poll $TIMEOUT focus_is "$other" || fail "the other window has no focus"
  start_app
  poll $TIMEOUT is_above || fail "not restored in front: $(net_wm_state)"
  focus_is "$other" || fail "the restored window took the focus"
  open_menu
  read_bands
  [ "$(probe dark $((PX + 4)) $((PY + 4)) 24 $((PH / 3)))" -gt "$unmarked" ] ||
    fail "no check mark after restoring"
  click_band 1
  poll $TIMEOUT not_above || fail "still in front"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Front)" = "" ] || fail "Front not cleared: $(cat "$INI")"
  start_app
  not_above || fail "in front after the state was cleared"
}

# Every way of closing writes the frame's position and the in-front state, and the next start
# puts the window back there.
case_close_paths() {
  local closer
  for closer in menu wm_close sigterm sighup sigint; do
    install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
    start_app
    poll $TIMEOUT frame_is 200 100 || fail "$closer: frame at $FX $FY, wanted 200 100"
    # The user moves the window; the position written is where it is at closing.
    xdotool windowmove "$WID" 321 234
    poll $TIMEOUT frame_is 321 234 || read_geometry
    local x=$FX y=$FY
    case $closer in
      menu)
        open_menu
        read_bands
        click_band 3
        ;;
      wm_close) probe close "$WID" ;;
      sigterm) kill -TERM "$APP_PID" ;;
      sighup) kill -HUP "$APP_PID" ;;
      sigint) kill -INT "$APP_PID" ;;
    esac
    wait_exit 0
    [ "$(ini_value Window Top)" = $((y * 15)) ] || fail "$closer: Top $(ini_value Window Top)"
    [ "$(ini_value Window Left)" = $((x * 15)) ] || fail "$closer: Left $(ini_value Window Left)"
    [ "$(ini_value Window Front)" = "" ] || fail "$closer: Front"
    [ "$(ini_value FTimer F1)" = 5 ] || fail "$closer: durations touched"
    start_app
    poll $TIMEOUT frame_is "$x" "$y" || fail "$closer: restored at $FX $FY, wanted $x $y"
    probe close "$WID"
    wait_exit 0
  done
}

# A window closed partly off the screen comes back exactly there, after the window manager
# has placed it.
case_negative_position() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=-150" "Left=-300"
  start_app
  poll $TIMEOUT frame_is -20 -10 || fail "frame at $FX $FY, wanted -20 -10"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top)" = -150 ] || fail "Top $(ini_value Window Top)"
  [ "$(ini_value Window Left)" = -300 ] || fail "Left $(ini_value Window Left)"
  start_app
  poll $TIMEOUT frame_is -20 -10 || fail "second start: frame at $FX $FY"
}

# No settings file: the window opens where the window manager puts it, and closing creates the
# file with the position and an empty in-front state. The file is named after the executable
# without its extension, in the executable's folder, whatever that folder is called.
case_no_settings() {
  local exe
  for exe in Sorvane "Sorvane.bin"; do
    APP="$WORK/folder of $exe"
    INI="$APP/Sorvane.ini"
    install_app
    [ "$exe" = Sorvane ] || mv "$APP/Sorvane" "$APP/$exe"
    (cd / && exec "$APP/$exe") >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=($APP_PID)
    WID=$(probe find "$CAPTION" $TIMEOUT) || fail "$exe: no window"
    read_geometry
    not_above || fail "$exe: in front without settings"
    local row
    for row in 0 11; do
      xdotool key F$((row + 1))
      wait_cyan $row 98 || fail "$exe: row $row: a zero duration shows no full bar at its key"
    done
    probe close "$WID"
    wait_exit 0
    [ -f "$INI" ] || fail "$exe: no settings file: $(ls "$APP")"
    [ "$(ls "$APP" | grep -c ini)" = 1 ] || fail "$exe: other files: $(ls "$APP")"
    [ "$(ini_value Window Top)" = $((FY * 15)) ] || fail "$exe: Top: $(cat "$INI")"
    [ "$(ini_value Window Left)" = $((FX * 15)) ] || fail "$exe: Left: $(cat "$INI")"
    ini_value Window Front >/dev/null || fail "$exe: no Front key: $(cat "$INI")"
    [ "$(ini_value Window Front)" = "" ] || fail "$exe: Front not empty"
  done
}

# Without libKeyHook.so the program warns once, then runs; the keys work while it has the focus.
case_missing_hook() {
  install_app "[FTimer]" "F1=5"
  rm "$APP/libKeyHook.so"
  (cd "$APP" && exec ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  dismiss_start_warning
  xdotool key F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  probe find "Sorvane" 0 >/dev/null && fail "a second warning box"
  probe close "$WID"
  wait_exit 0
}

# Starts the program without libKeyHook.so beside it, with the settings given, and waits for the
# start-up warning box: sets APP_PID and BOX.
start_without_hook() {
  install_app "$@"
  rm "$APP/libKeyHook.so"
  (cd "$APP" && exec ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  BOX=$(probe find "Sorvane" $TIMEOUT) || fail "no warning box"
}

# A signal while the start-up warning box is up: the box goes at once, start-up runs to its end
# (the stored place and the in-front state restored), then the shut-down saves what it restored.
case_closes_during_warning_box() {
  # Written back as the program writes numbers ("1500"), so the text shows the write.
  start_without_hook "[FTimer]" "F1=5" "[Window]" "Top=1500.0" "Left=3000.0" "Front=True"
  kill -TERM "$APP_PID"
  probe gone "$BOX" $TIMEOUT || fail "the warning box stayed up"
  wait_ended 0
  [ "$(ini_value Window Top)" = 1500 ] || fail "Top $(ini_value Window Top)"
  [ "$(ini_value Window Left)" = 3000 ] || fail "Left $(ini_value Window Left)"
  [ "$(ini_value Window Front)" = True ] || fail "Front $(ini_value Window Front)"
  [ "$(ini_value FTimer F1)" = 5 ] || fail "durations touched"
}

# The X server ends while the start-up warning box is up: the program ends with success, and the
# settings file stays as it was, which is all that start-up would have restored.
case_server_gone_during_warning_box() {
  start_without_hook "[FTimer]" "F1=5" "[Window]" "Top=1500.0" "Left=3000.0" "Front=True"
  local before
  before=$(cat "$INI")
  kill -TERM "$XVFB_PID"
  wait_ended 0
  [ "$(cat "$INI")" = "$before" ] || fail "the settings file changed: $(cat "$INI")"
}

# In a folder whose name is wider than the screen, the warning names the library's path broken
# into lines, and the box with its button lies on the screen.
case_warning_long_folder() {
  local name
  name=$(printf 'folder-of-a-long-name-%s' 1 2 3 4 5 6 7 8)
  APP=$WORK/$name/$name/$name INI=$APP/Sorvane.ini
  install_app "[FTimer]" "F1=5"
  rm "$APP/libKeyHook.so"
  (cd "$APP" && exec ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  dismiss_start_warning box_on_screen
  probe close "$WID"
  wait_exit 0
}

# The warning box ($box) lies within the screen, left and right.
box_on_screen() {
  local screen_w _ fx fw
  screen_w=$(xwininfo -root | awk '/Width:/ {print $2}')
  read -r _ _ _ _ fx _ fw _ < <(probe geometry "$box")
  ((fx >= 0 && fx + fw <= screen_w)) || fail "warning box at $fx, $fw wide, on a screen $screen_w wide"
}

# The hook library, loaded and released again and again, leaves no thread, connection or
# descriptor behind, whether its hook started or not.
case_hook_leaves_nothing() {
  "$HOOKPROBE" "$SORVANE_BIN_DIR/libKeyHook.so" || fail "libKeyHook.so left something behind"
}

# A signal or the window manager's close while the drop-down is open: the drop-down goes and the
# program ends as through its close entry, with the position and in-front state saved.
close_with_dropdown_open() {
  local closer
  for closer in "$@"; do
    # Written back as the program writes numbers ("1500"), so the text shows the write.
    install_app "[FTimer]" "F1=5" "[Window]" "Top=1500.0" "Left=3000.0" "Front=True"
    start_app
    poll $TIMEOUT frame_is 200 100 || fail "$closer: frame at $FX $FY, wanted 200 100"
    open_menu
    case $closer in
      wm_close) probe close "$WID" ;;
      *) kill -"$closer" "$APP_PID" ;;
    esac
    wait_exit 0
    probe popup 0 >/dev/null && fail "$closer: a drop-down is left on the screen"
    [ "$(ini_value Window Top)" = 1500 ] || fail "$closer: Top $(ini_value Window Top)"
    [ "$(ini_value Window Left)" = 3000 ] || fail "$closer: Left $(ini_value Window Left)"
    [ "$(ini_value Window Front)" = True ] || fail "$closer: Front $(ini_value Window Front)"
  done
}

case_dropdown_signals() { close_with_dropdown_open TERM HUP INT; }
case_dropdown_wm_close() { close_with_dropdown_open wm_close; }

# The drop-down's own loop takes the keys: F1..F12 still restart their rows there, as at any other
# time, and the drop-down stays open; Escape still closes it. (600 s rows, whose bar stays full for
# the first ticks.)
case_keys_in_dropdown() {
  install_app "[FTimer]" "F2=600" "F3=600" "F12=600"
  start_app
  open_menu
  xdotool key F3
  wait_cyan 2 98 || fail "F3 with the drop-down open did not restart row 2"
  xdotool key F12
  wait_cyan 11 98 || fail "F12 with the drop-down open did not restart row 11"
  probe popup 0 >/dev/null || fail "the drop-down closed on a function key"
  xdotool key Escape
  poll $TIMEOUT bash -c "! '$XPROBE' popup 0 >/dev/null" || fail "Escape left the drop-down open"
  xdotool key F2
  wait_cyan 1 98 || fail "F2 after the drop-down did not restart row 1"
}

# Started with nohup, a hang-up leaves the program running; it still closes the ordinary way.
case_nohup_sighup() {
  install_app "[FTimer]" "F1=5"
  (cd "$APP" && exec nohup ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  WID=$(probe find "$CAPTION" $TIMEOUT) || fail "no window"
  read_geometry
  # An ignored signal is dropped when it is sent, so the mask tells whether one can close it.
  local ignored
  ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$APP_PID/status")
  (((16#$ignored & 1) == 1)) || fail "SIGHUP is not ignored (SigIgn $ignored)"
  kill -HUP "$APP_PID"
  xdotool key F1
  wait_cyan 0 98 || fail "F1 after the hang-up"
  kill -0 "$APP_PID" 2>/dev/null || fail "the hang-up ended the program"
  probe find "$CAPTION" 0 >/dev/null || fail "the hang-up closed the window"
  ini_value Window Top >/dev/null && fail "the hang-up saved the window: $(cat "$INI")"
  probe close "$WID"
  wait_exit 0
  ini_value Window Top >/dev/null || fail "no position saved at closing: $(cat "$INI")"
}

# A folder named with bytes that are not UTF-8: the durations come from its own settings file,
# the hook library from beside the executable, and closing writes back into that same file.
case_folder_not_utf8() {
  APP="$WORK/caf"$'\xe9'
  INI="$APP/Sorvane.ini"
  install_app "[FTimer]" "F1=3"
  start_app
  local before
  before=$(LC_ALL=C ls -A "$WORK" | tr '\n' ' ')
  grep -qaF "$APP/libKeyHook.so" "/proc/$APP_PID/maps" || fail "the hook library is not loaded"
  # Duration 3: one tick after the key the cover is a third of the bar.
  xdotool key F1
  wait_cyan 0 "$(cyan_for_cover 33)" || fail "F1 did not count down from 3"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top)" = $((FY * 15)) ] || fail "Top not written back: $(cat "$INI")"
  [ "$(ini_value FTimer F1)" = 3 ] || fail "durations touched"
  [ "$(LC_ALL=C ls -A "$APP" | tr '\n' ' ')" = "Sorvane Sorvane.ini libKeyHook.so " ] ||
    fail "other files beside the program: $(ls -A "$APP")"
  [ "$(LC_ALL=C ls -A "$WORK" | tr '\n' ' ')" = "$before" ] ||
    fail "something made beside the folder: $(ls -A "$WORK")"
}

# The program's folder taken away while it runs: closing warns once that the settings folder
# cannot be reached, and writes nothing (the folder is not made again).
case_folder_gone() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
  start_app
  rm -r "$APP"
  kill -TERM "$APP_PID"
  local box
  box=$(probe find "Sorvane" $TIMEOUT) || fail "no warning at closing"
  shot folder-gone
  probe close "$box"
  wait_exit 0
  [ ! -e "$APP" ] || fail "written at closing: $(ls -A "$APP")"
}

# Runs a command in the bottom folder of the deep tree, reached one relative step at a time:
# its absolute path is too long for any one system call.
DEEP_LEVELS=18
in_deep() {
  (
    cd "$WORK/deep"
    local level
    for level in $(seq $DEEP_LEVELS); do cd "$DEEP_NAME"; done
    "$@"
  )
}

# The executable's folder unknown (its path is longer than /proc/self/exe gives, reached through
# relative folders): one warning, no hook library and no settings from the working folder, and
# the keys work while the window has the focus.
case_folder_unknown() {
  DEEP_NAME=$(printf 'd%.0s' $(seq 250))
  mkdir "$WORK/deep"
  (
    cd "$WORK/deep"
    for _ in $(seq $DEEP_LEVELS); do mkdir "$DEEP_NAME" && cd "$DEEP_NAME"; done
    cp "$SORVANE_BIN_DIR/Sorvane" "$SORVANE_BIN_DIR/libKeyHook.so" .
    printf '%s\n' "[FTimer]" "F1=3" "[Window]" "Top=1500" "Left=3000" >Sorvane.ini
  )
  local settings
  settings=$(in_deep cat Sorvane.ini)
  # Through env: bash would make the command's path absolute, and too long to start.
  in_deep exec env ./Sorvane >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  local box
  box=$(probe find "Sorvane" $TIMEOUT) || fail "no warning box"
  shot folder-unknown
  probe find "$CAPTION" 0 >/dev/null && fail "the window showed before the warning was read"
  poll $TIMEOUT focus_is "$box" || fail "the warning box has no focus"
  xdotool key Return
  probe gone "$box" $TIMEOUT || fail "Return did not dismiss the warning"
  WID=$(probe find "$CAPTION" $TIMEOUT) || fail "no window after the warning"
  read_geometry
  probe find "Sorvane" 0 >/dev/null && fail "a second warning box"
  grep -qa libKeyHook "/proc/$APP_PID/maps" && fail "a hook library was loaded"
  [ "$FX $FY" != "200 100" ] || fail "the working folder's position was read"
  poll $TIMEOUT focus_is "$WID" || fail "the window has no focus"
  # Duration 0, not the working folder's 3: the full bar at the key, then straight to none,
  # never a part of it.
  xdotool key F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  local shown count
  shown=$("$XPROBE" bar-sequence 0 5 100 "$(bar_x)" "$(bar_probe_y 0)")
  for count in $shown; do
    [ "$count" = 0 ] || [ "$count" = 98 ] || fail "row 0 counted down: it showed $shown"
  done
  probe close "$WID"
  wait_exit 0
  [ "$(in_deep ls -A | tr '\n' ' ')" = "Sorvane Sorvane.ini libKeyHook.so " ] ||
    fail "files made in the working folder: $(in_deep ls -A)"
  [ "$(in_deep cat Sorvane.ini)" = "$settings" ] ||
    fail "the working folder's settings were written: $(in_deep cat Sorvane.ini)"
}

# The window on a desktop at SORVANE_E2E_DPI: the layout's logical pixels drawn as device
# pixels of that scale, positions still 15 twips to the device pixel.

# A label's rectangle in screen pixels: logical x y w h of the client area, each edge scaled.
# Sets RX RY RW RH.
device_rect() {
  local dpi=$SORVANE_E2E_DPI
  RX=$(to_device "$1" "$dpi") RY=$(to_device "$2" "$dpi")
  RW=$(($(to_device $(($1 + $3)) "$dpi") - RX)) RH=$(($(to_device $(($2 + $4)) "$dpi") - RY))
  RX=$((CX + RX)) RY=$((CY + MENU + RY))
}

# The text of a label lies whole inside the rectangle x y w h (its inside, within the border):
# some ink, none on the rectangle's outer rows and columns, where the clip would have cut it.
# Boxes given after the rectangle (x y w h each) hold lines that are no text.
text_whole() {
  local what=$1 x=$2 y=$3 w=$4 h=$5 ink
  shift 5
  ink=$(probe ink "$x" "$y" "$w" "$h" "$@")
  [ "$ink" != none ] || fail "$what: no text in $x $y $w $h"
  local left top right bottom
  read -r left top right bottom <<<"$ink"
  ((left > x && top > y && right < x + w - 1 && bottom < y + h - 1)) ||
    fail "$what: text cut: ink $ink in $x $y $w $h"
}

# The open drop-down has drawn its two entries and the divider between them: sets BANDS.
menu_drawn() { read_bands && [ "$(wc -l <<<"$BANDS")" = 3 ]; }
pixel_is() { [ "$(probe pixel "$1" "$2")" = "$3" ]; }

case_dpi() {
  local dpi=${SORVANE_E2E_DPI:?the DPI of the case}
  local t menu
  t=$(line_thickness "$dpi") menu=$(to_device 24 "$dpi")
  install_app "[FTimer]" "F1=4" "F2=9999" "F3=600" "F10=120" "F12=45" "[Window]" "Top=1500" \
    "Left=3000"
  start_app
  poll $TIMEOUT frame_is 200 100 || fail "frame at $FX $FY, wanted 200 100"
  [ "$CW $CH" = "$CLIENT_W $((menu + CLIENT_H))" ] ||
    fail "window $CW x $CH, wanted $CLIENT_W x $CLIENT_H below a menu bar of $menu"
  local hints
  hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
  grep -q "minimum size: $CW by $CH" <<<"$hints" && grep -q "maximum size: $CW by $CH" <<<"$hints" ||
    fail "size hints: $hints"

  # The etched separator: two bands a line thick at the top of the client area, right across.
  local dark=$((CY + MENU)) light=$((CY + MENU + $(line_start 1 "$dpi"))) x i
  poll $TIMEOUT pixel_is "$CX" "$dark" "128 128 128" || fail "the window did not draw"
  for x in 0 $((CW / 2)) $((CW - 1)); do
    for ((i = 0; i < t; i++)); do
      [ "$(probe pixel $((CX + x)) $((dark + i)))" = "128 128 128" ] || fail "dark band at $x +$i"
      [ "$(probe pixel $((CX + x)) $((light + i)))" = "255 255 255" ] || fail "light band at $x +$i"
    done
    [ "$(probe pixel $((CX + x)) $((light + t)))" = "212 208 200" ] || fail "below the bands at $x"
  done

  # Whole texts, the widest a time label shows among them: F2's bar runs, its cover at none for
  # long; every other cover hides its bar whole, its outline on the bar's.
  xdotool key F2
  device_rect 88 32 100 17
  probe wait-cyan "$RX" $((RY + $(to_device 2 "$dpi"))) "$RW" $((RW - 2 * t)) $TIMEOUT ||
    fail "F2 shows no full bar"
  local row bx by bw bh
  for row in $(seq 0 11); do
    device_rect 8 $((8 + 24 * row)) 77 17
    text_whole "key $((row + 1))" $((RX + t)) $((RY + t)) $((RW - 2 * t)) $((RH - 2 * t))
    device_rect 88 $((8 + 24 * row)) 100 17
    bx=$RX by=$RY bw=$RW bh=$RH
    device_rect 88 $((12 + 24 * row)) 100 17
    text_whole "time $((row + 1))" "$RX" "$RY" "$RW" "$RH" "$bx" "$by" "$t" "$bh" \
      $((bx + bw - t)) "$by" "$t" "$bh" "$bx" $((by + bh - t)) "$bw" "$t"
  done

  # F1's bar, 4 seconds: whole inside its outline at the key, a quarter hidden by its cover
  # (whose own outline is its right edge) after one tick.
  device_rect 88 8 100 17
  local probe_y=$((RY + $(to_device 2 "$dpi"))) cover
  cover=$(($(to_device 113 "$dpi") - $(to_device 88 "$dpi")))
  # The full bar lasts until the next tick, which may come at once: pressed again until seen.
  f1_full() {
    xdotool key F1
    probe wait-cyan "$RX" "$probe_y" "$RW" $((RW - 2 * t)) 0.5 "$t"
  }
  poll $TIMEOUT f1_full || fail "F1: no full bar: $(probe cyan "$RX" "$probe_y" "$RW")"
  probe wait-cyan "$RX" "$probe_y" "$RW" $((RW - cover - t)) $TIMEOUT "$cover" ||
    fail "F1: no quarter hidden: $(probe cyan "$RX" "$probe_y" "$RW")"

  # The in-front switch: the check mark shows, and the frame stays where it is, as large.
  local frame="$FX $FY $FW $FH" unmarked mark_w
  mark_w=$(to_device 24 "$dpi")
  open_menu
  poll $TIMEOUT menu_drawn || fail "drop-down: $BANDS"
  unmarked=$(probe dark $((PX + 4)) $((PY + 4)) "$mark_w" $((PH / 3)))
  # Its captions at the scale too: the first entry's text at least 10 logical pixels tall.
  local top bottom
  read -r top bottom _ < <(sed -n 1p <<<"$BANDS")
  ((bottom - top + 1 >= $(to_device 10 "$dpi"))) || fail "drop-down captions unscaled: $BANDS"
  click_band 1
  poll $TIMEOUT is_above || fail "not in front after the switch: $(net_wm_state)"
  wm_caught_up
  read_geometry
  [ "$FX $FY $FW $FH" = "$frame" ] || fail "in front: frame $FX $FY $FW $FH, was $frame"
  open_menu
  poll $TIMEOUT menu_drawn || fail "drop-down: $BANDS"
  [ "$(probe dark $((PX + 4)) $((PY + 4)) "$mark_w" $((PH / 3)))" -gt "$unmarked" ] ||
    fail "no check mark"
  click_band 1
  poll $TIMEOUT not_above || fail "still in front after switching back: $(net_wm_state)"
  wm_caught_up
  read_geometry
  [ "$FX $FY $FW $FH" = "$frame" ] || fail "in front off: frame $FX $FY $FW $FH, was $frame"

  # Moved, closed and opened again: the same place, 15 twips to the pixel.
  xdotool windowmove "$WID" 321 234
  poll $TIMEOUT frame_is 321 234 || read_geometry
  local at="$FX $FY"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$((FY * 15)),$((FX * 15))" ] ||
    fail "saved: $(cat "$INI")"
  start_app
  poll $TIMEOUT frame_is $at || fail "reopened at $FX $FY, wanted $at"
  [ "$CW $CH" = "$CLIENT_W $((menu + CLIENT_H))" ] || fail "reopened as $CW x $CH"
  probe close "$WID"
  wait_exit 0
}

# Under each window manager (SORVANE_E2E_WM) the window keeps what it is: a fixed window that
# only moves and closes, placed where the user left it.

# The caption, and hints that offer moving and closing only, in place before the first map.
case_wm_caption() {
  install_app "[FTimer]" "F1=5"
  start_app
  [ "$(xprop -id "$WID" _NET_WM_NAME)" = "_NET_WM_NAME(UTF8_STRING) = \"$CAPTION\"" ] ||
    fail "_NET_WM_NAME"
  local hints allowed
  hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
  grep -q "minimum size: $CW by $CH" <<<"$hints" || fail "no fixed minimum size: $hints"
  grep -q "maximum size: $CW by $CH" <<<"$hints" || fail "no fixed maximum size: $hints"
  # Motif: functions and decorations given; move and close; border, title and window menu.
  [ "$(xprop -id "$WID" _MOTIF_WM_HINTS)" = \
    "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0" ] ||
    fail "Motif hints: $(xprop -id "$WID" _MOTIF_WM_HINTS)"
  allowed=$(xprop -id "$WID" _NET_WM_ALLOWED_ACTIONS)
  if grep -qE "_NET_WM_ACTION_(RESIZE|MAXIMIZE)" <<<"$allowed"; then fail "offers: $allowed"; fi
  grep -q _NET_WM_ACTION_MOVE <<<"$allowed" && grep -q _NET_WM_ACTION_CLOSE <<<"$allowed" ||
    fail "cannot move and close: $allowed"
}

# Fullscreen, maximised and iconified, asked for as a window menu would: each is taken back at
# once, the window at its own size and place again; closing saves that place.
case_wm_no_size_states() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
  start_app
  FIXED_H=$CH
  poll $TIMEOUT window_normal_at 200 100 || fail "frame at $FX $FY, wanted 200 100"
  local request
  for request in "add _NET_WM_STATE_FULLSCREEN" \
    "add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ" \
    "add _NET_WM_STATE_MAXIMIZED_HORZ" "iconic"; do
    # shellcheck disable=SC2086
    ask_state $request
    poll $TIMEOUT window_normal_at 200 100 ||
      fail "$request: $CW x $CH at $FX $FY; $(net_wm_state); $(xwininfo -id "$WID" | grep State)"
  done
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "1500,3000" ] ||
    fail "saved: $(cat "$INI")"
}

# The in-front switch on and off through the menu.
case_wm_front() {
  install_app "[FTimer]" "F1=5"
  start_app
  not_above || fail "in front before any switch"
  open_menu
  read_bands
  click_band 1
  poll $TIMEOUT is_above || fail "not in front after the switch: $(net_wm_state)"
  open_menu
  read_bands
  click_band 1
  poll $TIMEOUT not_above || fail "still in front after switching back: $(net_wm_state)"
}

# A moved window closes and comes back where it was, a position partly off the left edge too.
case_wm_close_restore() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
  start_app
  poll $TIMEOUT frame_is 200 100 || fail "frame at $FX $FY, wanted 200 100"
  xdotool windowmove "$WID" 321 234
  poll $TIMEOUT frame_is 321 234 || read_geometry
  local x=$FX y=$FY
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$((y * 15)),$((x * 15))" ] ||
    fail "saved: $(cat "$INI")"
  start_app
  poll $TIMEOUT frame_is "$x" "$y" || fail "restored at $FX $FY, wanted $x $y"
  probe close "$WID"
  wait_exit 0
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=-900"
  start_app
  poll $TIMEOUT frame_is -60 100 || fail "restored at $FX $FY, wanted -60 100"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "1500,-900" ] ||
    fail "saved over: $(cat "$INI")"
}

# The X server ends under the running program (a log-out): the moved position and the in-front
# state are saved, and the program ends with success.
case_wm_server_ended() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000" "Front=True"
  start_app
  poll $TIMEOUT is_above || fail "not in front: $(net_wm_state)"
  poll $TIMEOUT frame_is 200 100 || fail "frame at $FX $FY, wanted 200 100"
  xdotool windowmove "$WID" 321 234
  poll $TIMEOUT frame_is 321 234 || read_geometry
  local x=$FX y=$FY
  # The key comes after the move's events: once its bar shows, the program has seen the move.
  xdotool key --window "$WID" F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  kill -TERM "$XVFB_PID"
  poll $TIMEOUT bash -c "! kill -0 $APP_PID 2>/dev/null" || fail "the program did not end"
  local status=0
  wait "$APP_PID" || status=$?
  [ $status = 0 ] || fail "exit status $status"
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$((y * 15)),$((x * 15))" ] ||
    fail "saved: $(cat "$INI")"
  [ "$(ini_value Window Front)" = True ] || fail "in-front state lost: $(cat "$INI")"
}

# Front=True with no position: the window opens in front where the window manager places it,
# asks for no attention, and the next close saves that place.
case_wm_front_alone() {
  "$XPROBE" keywin "e2e other" "$WORK/other.keys" &
  PIDS+=($!)
  local other
  other=$(probe find "e2e other" $TIMEOUT) || fail "no other window"
  poll $TIMEOUT focus_is "$other" || fail "the other window has no focus"
  install_app "[FTimer]" "F1=5" "[Window]" "Front=True"
  start_app
  poll $TIMEOUT is_above || fail "not in front: $(net_wm_state)"
  local hints
  hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
  if grep -qE "(user|program) specified location" <<<"$hints"; then fail "placed: $hints"; fi
  # Once a request asked for after the map is done, so is whatever the map brought.
  wm_caught_up
  if has_state _NET_WM_STATE_DEMANDS_ATTENTION; then fail "demands attention: $(net_wm_state)"; fi
  focus_is "$other" || fail "the restored window took the focus"
  read_geometry
  local x=$FX y=$FY
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$((y * 15)),$((x * 15))" ] ||
    fail "saved: $(cat "$INI")"
  [ "$(ini_value Window Front)" = True ] || fail "in-front state lost: $(cat "$INI")"
}

# The X server ends under a running hook (a log-out): FreeHook returns, and the process goes on.
case_hook_server_gone() {
  local out
  out=$("$HOOKPROBE" "$SORVANE_BIN_DIR/libKeyHook.so" --server-gone "$XVFB_PID" 2>&1) ||
    fail "FreeHook after the server ended: $out"
  [ "$out" = ok ] || fail "hookprobe: $out"
}

# The ticks of a running row: the bar of F1 (100 seconds, a pixel a tick) watched for $1
# seconds into TICKS ("milliseconds count" per change, on the monotonic clock), while the rest of
# the arguments run.
record_ticks() {
  local seconds=$1
  shift
  "$XPROBE" tick-times "$(bar_x)" "$(bar_probe_y 0)" 100 "$seconds" >"$WORK/ticks" &
  local recorder=$!
  PIDS+=($recorder)
  "$@"
  wait $recorder || fail "tick recorder"
  TICKS=$(cat "$WORK/ticks")
}

# Whether the ticks given ("milliseconds count" lines) lie on one grid of a second: the n-th
# at most 150 ms after the first's place + n seconds, none missing, none extra, each taking one
# pixel off the bar. Prints each tick's lateness in ms.
ticks_on_grid() {
  awk '
    { t[NR - 1] = $1; c[NR - 1] = $2 }
    END {
      if (NR < 2) exit 1
      phase = t[0]
      for (i = 1; i < NR; i++) if (t[i] - 1000 * i < phase) phase = t[i] - 1000 * i
      bad = 0
      for (i = 0; i < NR; i++) {
        late = t[i] - 1000 * i - phase
        printf "%d ", late
        if (late > 150 || (i > 0 && c[i] != c[i - 1] - 1)) bad = 1
      }
      printf "\n"
      exit bad
    }'
}

# The lines of TICKS from $1 to $2 ms on the monotonic clock.
ticks_between() { awk -v a="$1" -v b="$2" '$1 >= a && $1 < b' <<<"$TICKS"; }

# The wall clock stepped back and forward by a minute, an hour and a day while a row runs
# (libfaketime, the monotonic clocks left alone): every later tick still comes a second after
# the one before, on the grid the first one set.
case_clock_steps() {
  local faketime
  faketime=$(compgen -G "/usr/lib/*/faketime/libfaketime.so.1" | head -n1) || fail "no libfaketime"
  echo "+0" >"$WORK/clock"
  APP_ENV=("LD_PRELOAD=$faketime" "FAKETIME_TIMESTAMP_FILE=$WORK/clock" FAKETIME_NO_CACHE=1
    DONT_FAKE_MONOTONIC=1)
  install_app "[FTimer]" "F1=100"
  start_app
  xdotool key F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  local steps=(-1m +0 -1h +0 -1d +0) marks=()
  step_clock() {
    local offset
    for offset in "${steps[@]}"; do
      sleep 5
      marks+=("$(probe now)")
      echo "$offset" >"$WORK/clock"
    done
    sleep 5
    marks+=("$(probe now)")
  }
  record_ticks 37 step_clock
  local lateness i n counts=() bad=""
  for ((i = 0; i < ${#steps[@]}; i++)); do
    n=$(ticks_between "${marks[i]}" "${marks[i + 1]}" | wc -l)
    counts+=("${steps[i]}: $n")
    [ "$n" -ge 4 ] && [ "$n" -le 6 ] || bad=yes
  done
  echo "ticks in the 5 s after each step to ${counts[*]}"
  lateness=$(ticks_on_grid <<<"$TICKS") || bad=yes
  echo "ms late per tick: $lateness"
  [ -z "$bad" ] || fail "ticks off their second (ticks seen: $(tr '\n' ' ' <<<"$TICKS"))"
}

# The program stopped for longer than a tick (as the machine sleeps, the clock runs on without
# it): one tick at once when it runs again, not one for each second missed, and the ticks
# after it a second apart from then.
case_ticks_after_pause() {
  install_app "[FTimer]" "F1=100"
  start_app
  xdotool key F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  local resumed
  pause_program() {
    sleep 3.5
    kill -STOP "$APP_PID"
    sleep 3.5
    resumed=$(probe now)
    kill -CONT "$APP_PID"
    sleep 4.5
  }
  record_ticks 12 pause_program
  local before after first late
  before=$(ticks_between 0 "$resumed")
  after=$(ticks_between "$resumed" 9999999999999)
  late=$(ticks_on_grid <<<"$before") || fail "ticks before the pause off their grid: $late"
  echo "ms late per tick before the pause: $late"
  late=$(ticks_on_grid <<<"$after") || fail "ticks after the pause off their grid: $late ($after)"
  echo "ms late per tick after the pause: $late"
  read -r first _ <<<"$after"
  echo "first tick $((first - resumed)) ms after the program ran again; $(wc -l <<<"$after") in 4.5 s"
  ((first - resumed <= 150)) || fail "the first tick came $((first - resumed)) ms after the pause"
  [ "$(($(tail -n1 <<<"$before" | cut -d' ' -f2) - $(head -n1 <<<"$after" | cut -d' ' -f2)))" = 1 ] ||
    fail "more than one tick for the pause: $TICKS"
  [ "$(wc -l <<<"$after")" -ge 4 ] && [ "$(wc -l <<<"$after")" -le 5 ] ||
    fail "ticks after the pause: $after"
}

# Holds a key down for $2 seconds, as a finger would: the server repeats it meanwhile.
hold_key() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# A function key held for 3 s restarts its row at every repeat, whichever window has the focus:
# a row of 2 s still runs when the key is let go, and is full again right after, not ended a
# second before. Through the hook, the window gets each repeat the focused program gets.
case_held_key() {
  install_app "[FTimer]" "F1=2" "F2=2"
  start_app
  "$XPROBE" watch-keys "$WID" "$WORK/sorvane.keys" &
  PIDS+=($!)
  poll $TIMEOUT grep -qs ready "$WORK/sorvane.keys" || fail "key watcher"
  local row key cyan
  for row in 0 1; do
    key=F$((row + 1))
    [ $row = 0 ] || focus_other_window "$WORK/other.keys"
    hold_key $key 3
    cyan=$(cyan_of_row $row)
    [ "$cyan" -gt 0 ] || fail "$key held $([ $row = 0 ] && echo with || echo without) the focus: the row ended while the key was down"
    wait_cyan $row 0 || fail "$key: the row did not end after the key was let go"
  done
  local real sent
  real=$(grep -c "F2 real" "$WORK/other.keys")
  sent=$(grep -c "F2 sent" "$WORK/sorvane.keys")
  echo "F2 held 3 s: the focused window got $real presses, Sorvane $sent through the hook"
  # The hook keeps the server's pace, within what a busy machine takes off the server's own.
  ((real > 20 && 10 * sent >= 8 * real && 10 * sent <= 12 * real)) ||
    fail "F2 held: $real presses at the focused window, $sent forwarded"
}

# F1..F12 with Ctrl+Alt (which the keyboard map makes the switch to a console, a press the
# server keeps for itself) and with other modifiers restart their row with the focus on the
# window and elsewhere alike. (Alt+F4 is left out: the window manager closes with it.)
case_modified_keys() {
  # Durations so long that a tick takes no pixel off a full bar: it shows full until looked at.
  local key durations=()
  for key in 1 2 3 5 6 7 8 12; do durations+=("F$key=32767"); done
  install_app "[FTimer]" "${durations[@]}"
  start_app
  # The modifiers, the key pressed with the focus on the window, the key pressed elsewhere.
  local keys=("ctrl+alt 1 6" "ctrl+alt+shift 2 7" "alt+shift 3 8" "ctrl+shift 5 12")
  local where entry mods n
  for where in window other; do
    [ $where = window ] || focus_other_window "$WORK/other.keys"
    for entry in "${keys[@]}"; do
      read -r mods n _ <<<"$entry"
      [ $where = window ] || read -r mods _ n <<<"$entry"
      xdotool key "$mods+F$n"
      wait_cyan $((n - 1)) 98 ||
        fail "$mods+F$n with the focus on the $where: row $((n - 1)) not restarted"
    done
  done
}

# Positions under each window manager, including those that refuse or redo what the program
# asks. mutter keeps a window it maps wholly on the screen whatever position is asked, until the
# user moves it off, and xfwm4 keeps its title bar on the screen: there the position saved stays
# the one the user gave. Whether the window manager refuses the frame at ($1, $2).
wm_refuses() {
  case ${SORVANE_E2E_WM:-openbox} in
    mutter) (($1 < 0 || $2 < 0)) ;;
    xfwm4) (($2 < 0)) ;;
    *) false ;;
  esac
}

# The program has had time to take the window manager's last answer for its own, were it to do
# so: past its wait of half a second for one.
outwait_program() {
  wm_caught_up
  sleep 1
}

# A stored position partly left of or above the screen: the window opens there, and closing
# saves it unchanged; under a window manager that will not have it there, the window opens where
# it allows, and closing still saves the stored position.
case_wm_offscreen_restore() {
  local entry top left x y
  for entry in "1500 -750 -50 100" "-150 3000 200 -10"; do
    read -r top left x y <<<"$entry"
    install_app "[FTimer]" "F1=5" "[Window]" "Top=$top" "Left=$left"
    start_app
    if wm_refuses "$x" "$y"; then
      outwait_program
      read_geometry
      echo "Top=$top Left=$left: the window manager has the frame at $FX $FY"
    else
      poll $TIMEOUT frame_is "$x" "$y" || fail "Top=$top Left=$left: frame at $FX $FY, wanted $x $y"
      outwait_program
      frame_is "$x" "$y" || fail "Top=$top Left=$left: the frame moved on to $FX $FY"
    fi
    probe close "$WID"
    wait_exit 0
    [ "$(ini_value Window Top),$(ini_value Window Left)" = "$top,$left" ] ||
      fail "Top=$top Left=$left: saved $(ini_value Window Top),$(ini_value Window Left)"
  done
}

# Drags the window by its title bar with the mouse, $1 pixels to the right and $2 down, in steps.
drag_window() {
  local steps=12 i
  xdotool mousemove $((FX + FW / 2)) $(((FY + CY) / 2)) mousedown 1
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove_relative -- $(($1 / steps)) $(($2 / steps))
    sleep 0.03
  done
  xdotool mouseup 1
}

# The user drags the window partly off the left of the screen: closing saves where the drag left
# it, and the next start opens there (where the window manager allows it; the saved position
# stays the user's where it does not).
case_wm_drag_offscreen() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
  start_app
  poll $TIMEOUT frame_is 200 100 || fail "frame at $FX $FY, wanted 200 100"
  outwait_program
  drag_window -264 0
  outwait_program
  read_geometry
  local x=$FX y=$FY
  ((x < 0)) || fail "the drag left the frame at $x $y, not partly off the screen"
  echo "dragged to $x $y"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$((y * 15)),$((x * 15))" ] ||
    fail "after the drag: saved $(ini_value Window Top),$(ini_value Window Left)"
  start_app
  if wm_refuses "$x" "$y"; then
    outwait_program
  else
    poll $TIMEOUT frame_is "$x" "$y" || fail "reopened at $FX $FY, wanted $x $y"
  fi
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$((y * 15)),$((x * 15))" ] ||
    fail "after reopening: saved $(ini_value Window Top),$(ini_value Window Left)"
}

# Fullscreen asked for the window as a pager or the window menu does, from a fresh start a few
# times (ten under fluxbox, whose own restoring races with the program's): each time the window
# is back at its own size and place, and closing saves that place.
case_wm_fullscreen_rounds() {
  local round rounds=3
  [ "$SORVANE_E2E_WM" != fluxbox ] || rounds=10
  for round in $(seq $rounds); do
    install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
    start_app
    FIXED_H=$CH
    poll $TIMEOUT window_normal_at 200 100 || fail "round $round: frame at $FX $FY"
    ask_state add _NET_WM_STATE_FULLSCREEN
    poll $TIMEOUT window_normal_at 200 100 ||
      fail "round $round: $CW x $CH at $FX $FY; $(net_wm_state)"
    wm_caught_up
    probe close "$WID"
    wait_exit 0
    [ "$(ini_value Window Top),$(ini_value Window Left)" = "1500,3000" ] ||
      fail "round $round: saved $(ini_value Window Top),$(ini_value Window Left)"
  done
}

# A rule of the window manager's own iconifies the window as it maps: openbox's <iconic>, kwin's
# "force minimised". The window is shown again where the window manager allows it (openbox);
# where it keeps the window iconified (kwin forces it), closing saves the stored position.
settings_wm_rule_iconic() {
  mkdir -p "$WORK/config/openbox"
  cat >"$WORK/config/openbox/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="Sorvane"><iconic>yes</iconic></application>
  </applications>
</openbox_config>
XML
  cat >"$WORK/config/kwinrulesrc" <<'INI'
[General]
count=1
rules=1

[1]
Description=Sorvane minimised
minimize=true
minimizerule=2
wmclass=sorvane
wmclassmatch=1
INI
}

wm_state_is() { xprop -id "$WID" WM_STATE | grep -q "window state: $1"; }
window_listed() { xwininfo -root -tree | grep -q "\"$CAPTION\""; }

case_wm_rule_iconic() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
  (cd "$APP" && exec ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  # Looked for whether it is mapped or not.
  poll $TIMEOUT window_listed || fail "no window"
  WID=$(xwininfo -root -tree | grep "\"$CAPTION\"" | head -n1 | awk '{print $1}')
  if [ "$SORVANE_E2E_WM" = kwin_x11 ]; then
    poll $TIMEOUT wm_state_is Iconic || fail "not minimised by the rule: $(xprop -id "$WID" WM_STATE)"
    outwait_program
    wm_state_is Iconic || fail "the rule no longer keeps the window minimised"
  else
    FIXED_H=$((CLIENT_H + 24))
    poll $TIMEOUT window_normal_at 200 100 ||
      fail "not shown again: $FX $FY; $(xprop -id "$WID" WM_STATE)"
    outwait_program
  fi
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "1500,3000" ] ||
    fail "saved $(ini_value Window Top),$(ini_value Window Left)"
}

[ $# = 1 ] && declare -F "case_$1" >/dev/null || { echo "usage: $0 <case>" >&2; exit 2; }
# A case may lay out the window manager's settings before it starts.
if declare -F "settings_$1" >/dev/null; then "settings_$1"; fi
start_display
"case_$1"
echo "PASS: $1"
