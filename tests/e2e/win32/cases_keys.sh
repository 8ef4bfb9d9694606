# F1..F12 on the window, from another window through the hook, with the window thread stalled,
# and in menu mode. Sourced by case.sh.
# cases: key_restarts_row_and_f10_leaves_no_menu_mode key_reaches_row_from_another_window
# cases: hook_survives_stalled_window_thread f_keys_restart_rows_in_menu_mode
# cases: f_keys_restart_rows_while_the_window_is_moved f_keys_restart_rows_while_dragged

key_restarts_row_and_f10_leaves_no_menu_mode() {
  durations | prepare_app
  start_app
  expect "F2" restarted driver press F2 1 600 || return 1
  expect Escape pressed driver key Escape || return 1
  expect "window after Escape" found driver wait-window || return 1
  # A 600 s row shows the full bar for its first ticks; F11 right behind F10 must still arrive.
  expect "F10 F11" pressed driver key F10 F11 || return 1
  expect "bar 9" 1-98 driver bar 9 1-98 || return 1
  expect "bar 10" 1-98 driver bar 10 1-98 || return 1
  expect "no menu opened" unchecked driver menu "常に手前に表示" - "閉じる"
}

key_reaches_row_from_another_window() {
  durations | prepare_app
  start_app
  expect "bar 4 before" none driver bar 4 || return 1
  # The driver's own window has the focus; the key is also its own, once.
  expect "F5 elsewhere" "own window key-downs 1" driver key-elsewhere F5 || return 1
  expect "bar 4 after" 1-98 driver bar 4 1-98
}

# The hook library serves its hook on a thread of its own: a window thread that handles nothing
# for three seconds while F1..F12 are typed elsewhere still gets each key once.
hook_survives_stalled_window_thread() {
  fresh_app
  local library="Z:$app/KeyHook.dll"
  expect "keys posted" "$(for n in $(seq 1 12); do printf 'F%d:1 ' "$n"; done | sed 's/ $//')" \
    driver hook-stall "${library//\//\\}"
}

# --- Menu mode: a tap of Alt, the drop-down open, the system menu.

# An F-key while the window is in menu mode restarts its row as at any other time, and the menu
# goes on: its own keys still work, and Escape still ends it. (600 s rows, whose bar stays full
# for the first ticks.)
f_keys_restart_rows_in_menu_mode() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  expect "Alt, then F2" pressed driver key Alt F2 || return 1
  expect "bar 1 after Alt" 1-98 driver bar 1 1-98 || return 1
  # Still in menu mode: Enter opens the drop-down, Enter again picks its first entry.
  expect "Enter, Enter" pressed driver key Enter Enter || return 1
  expect "picked by the menu's keys" topmost driver topmost topmost || return 1
  expect "drop-down" open driver open-menu || return 1
  expect "F5 in the drop-down" pressed driver key F5 || return 1
  expect "bar 4 in the drop-down" 1-98 driver bar 4 1-98 || return 1
  expect "Escape, Escape" pressed driver key Escape Escape || return 1
  expect "system menu" pressed driver key Alt+Space || return 1
  expect "F11 in the system menu" pressed driver key F11 || return 1
  expect "bar 10 in the system menu" 1-98 driver bar 10 1-98 || return 1
  # The first Escape may leave the window's icon lit, still in menu mode; the second ends it.
  expect "Escape, Escape" pressed driver key Escape Escape || return 1
  # Out of menu mode: Enter does nothing, F10 restarts its row and opens no menu.
  expect "Enter, F10" pressed driver key Enter F10 || return 1
  expect "bar 9" 1-98 driver bar 9 1-98 || return 1
  expect "in front still" topmost driver topmost topmost || return 1
  expect "no menu left open" checked driver menu "常に手前に表示" - "閉じる"
}

# --- A move of the window: its loop keeps every key-down for itself, and the hook hands F1..F12
# over. The keyboard move of the system menu (Alt+Space, M) runs the same loop as a drag of the
# title bar; Escape ends it and puts the window back.
f_keys_restart_rows_while_the_window_is_moved() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local before
  before=$(frame_position)
  expect "Alt+Space, M" pressed driver key Alt+Space M || return 1
  expect "in the move loop" moving driver move-loop moving || return 1
  expect "F2 while moved" pressed driver key F2 || return 1
  expect "bar 1 while moved" 1-98 driver bar 1 1-98 || return 1
  expect "still moving" moving driver move-loop moving || return 1
  expect "F11 while moved" pressed driver key F11 || return 1
  expect "bar 10 while moved" 1-98 driver bar 10 1-98 || return 1
  # F10 comes as a system key, which the loop hands to the window itself.
  expect "F10 while moved" pressed driver key F10 || return 1
  expect "bar 9 while moved" 1-98 driver bar 9 1-98 || return 1
  expect "moving after F10" moving driver move-loop moving || return 1
  expect "Escape" pressed driver key Escape || return 1
  expect "out of the move loop" still driver move-loop still || return 1
  expect "put back" "$before" frame_position || return 1
  # Out of the loop each key restarts its row once, as before.
  expect "F5 after the move" restarted driver press F5 4 600
}

# The title bar dragged: the same loop, run for the mouse; the button let go ends it where the
# pointer is.
f_keys_restart_rows_while_dragged() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  expect "title bar held" dragging driver drag start || return 1
  expect "F2 while dragged" pressed driver key F2 || return 1
  expect "bar 1 while dragged" 1-98 driver bar 1 1-98 || return 1
  expect "still dragged" moving driver move-loop moving || return 1
  expect "let go" "let go" driver drag end || return 1
  expect "out of the move loop" still driver move-loop still || return 1
  expect "F5 after the drag" restarted driver press F5 4 600
}
