# The window under each window manager: what it refuses, where it is placed, what is saved. Sourced by run_case.sh.
# cases under openbox xfwm4 icewm: wm_caption wm_no_size_states wm_front wm_close_restore
# cases under openbox xfwm4 icewm: wm_server_ended wm_front_alone
# Positions under window managers that refuse or redo them as well: a position off the
# screen restored, a drag off it saved, fullscreen taken back, a rule that iconifies the window.
# cases under openbox xfwm4 icewm mutter kwin_x11 fluxbox: wm_offscreen_restore
# cases under openbox xfwm4 icewm mutter kwin_x11 fluxbox: wm_drag_offscreen wm_fullscreen_rounds
# cases under mutter kwin_x11 fluxbox: wm_no_size_states
# cases under openbox kwin_x11: wm_rule_iconic
# cases under kwin_x11: wm_rule_fullscreen
# A window twice the size taken back from the states it refuses, placed and restored in
# device pixels.
# cases at 192 dpi: wm_no_size_states wm_close_restore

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

wm_state_is() { grep -q "window state: $1" <<<"$(xprop -id "$WID" WM_STATE)"; }
window_listed() { grep -q "\"$CAPTION\"" <<<"$(xwininfo -root -tree)"; }

case_wm_rule_iconic() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
  (cd "$APP" && exec ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  # Looked for whether it is mapped or not.
  poll $TIMEOUT window_listed || fail "no window"
  WID=$(xwininfo -root -tree |
    awk -v caption="\"$CAPTION\"" 'index($0, caption) && !id { id = $1 } END { print id }')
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

# A rule of kwin's own makes the window fullscreen as it maps ("apply initially"): the program
# takes the state back, the window ends at its own size and stored place, and closing saves that
# place, not the one fullscreen gave it.
settings_wm_rule_fullscreen() {
  mkdir -p "$WORK/config"
  cat >"$WORK/config/kwinrulesrc" <<'INI'
[General]
count=1
rules=1

[1]
Description=Sorvane fullscreen
fullscreen=true
fullscreenrule=3
wmclass=sorvane
wmclassmatch=1
INI
}

case_wm_rule_fullscreen() {
  install_app "[FTimer]" "F1=5" "[Window]" "Top=1500" "Left=3000"
  start_app
  FIXED_H=$((CLIENT_H + 24))
  poll $TIMEOUT window_normal_at 200 100 ||
    fail "not taken back from fullscreen: $FX $FY $CW $CH; $(net_wm_state)"
  outwait_program
  window_normal_at 200 100 || fail "fullscreen again: $FX $FY $CW $CH; $(net_wm_state)"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "1500,3000" ] ||
    fail "saved $(ini_value Window Top),$(ini_value Window Left)"
}
