# Start-up and its warnings, closing from every state, signals, and folders of every kind. Sourced by run_case.sh.
# cases: missing_hook warning_long_folder hook_leaves_nothing dropdown_signals dropdown_wm_close
# cases: nohup_sighup folder_not_utf8 folder_unknown hook_server_gone closes_during_warning_box
# cases: server_gone_during_warning_box folder_gone keys_in_dropdown per_user_folder_not_made
# cases at 192 dpi: warning_long_folder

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
# settings file stays as it was, Front=False too, which a close would have written as True: the
# next start reads it as this one did.
case_server_gone_during_warning_box() {
  start_without_hook "[FTimer]" "F1=5" "[Window]" "Top=1500.0" "Left=3000.0" "Front=False"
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

# A copy installed for every user whose own folder cannot be made (XDG_CONFIG_HOME names a file):
# start-up reads nothing and says nothing; the close says once that the settings were not saved,
# and makes nothing.
case_per_user_folder_not_made() {
  install_app
  touch "$APP/settings-per-user"
  echo "not a folder" >"$WORK/config-file"
  APP_ENV=("XDG_CONFIG_HOME=$WORK/config-file")
  start_app
  probe find "Sorvane" 0 >/dev/null && fail "a warning box at start-up"
  probe close "$WID"
  local box
  box=$(probe find "Sorvane" $TIMEOUT) || fail "no warning at closing"
  shot per-user-not-made
  poll $TIMEOUT focus_is "$box" || xdotool windowactivate "$box"
  poll $TIMEOUT focus_is "$box" || fail "the warning box has no focus"
  xdotool key Return
  probe gone "$box" $TIMEOUT || fail "Return did not dismiss the warning"
  wait_exit 0
  [ "$(cat "$WORK/config-file")" = "not a folder" ] || fail "the file in the folder's place changed"
  [ "$(ls -A "$APP" | tr '\n' ' ')" = "Sorvane libKeyHook.so settings-per-user " ] ||
    fail "made beside the program: $(ls -A "$APP")"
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

# The X server ends under a running hook (a log-out): FreeHook returns, and the process goes on.
case_hook_server_gone() {
  local out
  out=$("$HOOKPROBE" "$SORVANE_BIN_DIR/libKeyHook.so" --server-gone "$XVFB_PID" 2>&1) ||
    fail "FreeHook after the server ended: $out"
  [ "$out" = ok ] || fail "hookprobe: $out"
}
