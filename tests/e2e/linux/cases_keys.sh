# Keys held and keys with modifiers, through the window and through the hook. Sourced by run_case.sh.
# cases: held_key modified_keys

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
