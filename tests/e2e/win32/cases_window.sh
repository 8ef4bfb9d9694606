# The window as a person meets it: its layout, the bars tick by tick, the in-front switch, and
# every way of closing it, each saving the state for the next start. Sourced by case.sh.
# cases: window_opens_as_laid_out bar_shrinks_tick_by_tick in_front_switch_and_check_mark
# cases: menu_close_saves_and_restores_state close_box_saves_and_restores_negative_position
# cases: alt_f4_closes_through_shut_down session_end_saves_state rows_run_side_by_side
# cases: closes_with_drop_down_open
# cases at 96 120 144 192 dpi: menu_close_saves_and_restores_state

window_opens_as_laid_out() {
  durations | prepare_app
  start_app
  expect caption found driver wait-window || return 1
  local geometry
  geometry=$(driver geometry)
  [[ $geometry == *" client 196 299 fixed" ]] || { detail="geometry: $geometry"; return 1; }
  expect separator etched driver separator || return 1
  expect "menu bar" shows driver menu-bar "メニュー" || return 1
  expect "drop-down" unchecked driver menu "常に手前に表示" - "閉じる" || return 1
  expect "band" normal driver topmost normal || return 1
  # Key texts from the settings: plain numbers, a leading number, leading zeros, no number, a
  # fraction; the key part is four characters wide.
  local keys=("F1  (10s)" "F2  (600s)" "F3  (30s)" "F4  (4s)" "F5  (600s)" "F6  (90s)"
    "F7  (3s)" "F8  (180s)" "F9  (0s)" "F10 (600s)" "F11 (600s)" "F12 (1.5s)")
  local row
  for row in $(seq 0 11); do
    expect "key label $row" shows driver key-text "$row" "${keys[$row]}" || return 1
    expect "bar $row before any key" none driver bar "$row" || return 1
  done
  expect "time label 0" shows driver time-text 0 0 || return 1
  expect "time label 11" shows driver time-text 11 0
}

# The first key of a run also starts the timer, so the ticks come a whole second apart from it.
bar_shrinks_tick_by_tick() {
  durations | prepare_app
  start_app
  expect "bar 3 over four ticks" "1-98 25-98 50-98 75-98 none" driver watch-bar 3 F4 || return 1
  expect "time label 3 at the end" shows driver time-text 3 0 || return 1
  expect "bar 3 stays empty" none driver bar 3
}

in_front_switch_and_check_mark() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local round
  for round in 1 2; do
    expect "pick 常に手前に表示 ($round)" picked driver pick 1 || return 1
    expect "band ($round)" topmost driver topmost topmost || return 1
    expect "check mark ($round)" checked driver menu "常に手前に表示" - "閉じる" || return 1
    expect "pick again ($round)" picked driver pick 1 || return 1
    expect "band back ($round)" normal driver topmost normal || return 1
    expect "no check mark ($round)" unchecked driver menu "常に手前に表示" - "閉じる" || return 1
  done
}

menu_close_saves_and_restores_state() {
  { durations; printf '[Window]\nTop=1200\nLeft=600\n'; } | prepare_app
  start_app
  expect "restored position" "40 80" frame_position || return 1
  expect "band at start" normal driver topmost normal || return 1
  expect "pick 常に手前に表示" picked driver pick 1 || return 1
  expect "band" topmost driver topmost topmost || return 1
  close_by menu || return 1
  expect "saved" "Top=1200 Left=600 Front=True" saved_window || return 1
  start_app
  expect "position at next start" "40 80" frame_position || return 1
  expect "band at next start" topmost driver topmost topmost || return 1
  expect "check mark at next start" checked driver menu "常に手前に表示" - "閉じる" || return 1
  close_by close-box || return 1
  expect "saved again" "Top=1200 Left=600 Front=True" saved_window
}

close_box_saves_and_restores_negative_position() {
  { durations; printf '[Window]\nTop=300\nLeft=-450\nFront=\n'; } | prepare_app
  start_app
  expect "restored position" "-30 20" frame_position || return 1
  expect "band" normal driver topmost normal || return 1
  close_by close-box || return 1
  expect "saved" "Top=300 Left=-450 Front=" saved_window || return 1
  start_app
  expect "position at next start" "-30 20" frame_position || return 1
  close_by menu || return 1
  expect "saved again" "Top=300 Left=-450 Front=" saved_window
}

alt_f4_closes_through_shut_down() {
  durations | prepare_app
  start_app
  local x y
  read -r x y < <(frame_position)
  [ -n "$x" ] || { detail="no window"; return 1; }
  close_by alt-f4 || return 1
  expect "saved" "Top=$((y * 15)) Left=$((x * 15)) Front=" saved_window
}

# Log-off sends no close: the state is saved on the way out all the same.
session_end_saves_state() {
  { durations; printf '[Window]\nTop=450\nLeft=300\n'; } | prepare_app
  start_app
  wait_painted || return 1
  expect "pick 常に手前に表示" picked driver pick 1 || return 1
  expect "band" topmost driver topmost topmost || return 1
  close_by session-end || return 1
  expect "saved" "Top=450 Left=300 Front=True" saved_window
}

# Several rows at once, each at its own stage; the screen is kept as a picture when asked for.
rows_run_side_by_side() {
  durations | prepare_app
  start_app
  expect "F1 F3 F6" pressed driver key F1 F3 F6 || return 1
  expect "bar 0 after three ticks" 30-98 driver bar 0 30-98 || return 1
  # Covered and uncovered, the window shows its separator and rows again from its own images.
  expect "cover" "covered and uncovered" driver cover || return 1
  expect "separator after uncovering" etched driver separator || return 1
  local bar
  for row in 2 5; do
    bar=$(driver bar "$row")
    [[ $bar =~ ^[0-9]+-98$ && $bar != 1-98 ]] || { detail="bar $row: $bar"; return 1; }
  done
  if [ -n "$screenshot" ]; then
    local x y w h
    read -r _ x y w h _ < <(driver geometry)
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$screenshot"
  fi
}

# A drop-down runs a message loop of its own; a close that comes meanwhile still ends the program
# and saves as any close does.
closes_with_drop_down_open() {
  local how
  for how in session-end close; do
    { durations; printf '[Window]\nTop=450\nLeft=300\n'; } | prepare_app
    start_app
    wait_painted || return 1
    expect "drop-down ($how)" open driver open-menu || return 1
    expect "$how" sent driver send-close "$how" || return 1
    wait_app_exit || { detail="still running after $how with the drop-down open"; return 1; }
    expect "saved ($how)" "Top=450 Left=300 Front=" saved_window || return 1
  done
}
