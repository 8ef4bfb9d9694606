# The window as a person meets it: layout, menu, rows, keys from elsewhere, the in-front switch, closing and reopening. Sourced by run_case.sh.
# cases: layout menu rows global_keys front close_paths negative_position no_settings
# cases at 192 dpi: negative_position front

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
