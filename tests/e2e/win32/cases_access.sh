# A screen reader's view of the window: the client of AccessClient_win32.cpp, a process of its
# own that reads the window through Active Accessibility as screen readers do. Sourced by case.sh.
# cases: screen_reader_reads_the_rows screen_reader_hears_restarts_and_zeros_only
# cases: screen_reader_hears_a_zero_behind_another_window
# cases: screen_reader_hears_a_zero_behind_after_in_front_on_and_off
# cases: screen_reader_keeps_the_list_past_the_close screen_reader_reads_the_menu
# cases: screen_reader_reads_english_names
# cases at 96 120 144 192 dpi: screen_reader_finds_the_rows_at_scale

access() {
  "${as[@]}" wine "$build/tests/e2e/win32/sorvane_e2e_access.exe" "$@" 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# A row's name as the running program builds it, from its key and duration: in Japanese when it
# was started in a Japanese locale (Wine's user interface language follows it, as the test
# prefixes' default locale is), else in English. spoken <row> <duration> [value]
spoken() {
  local lc_all=${app_locale[1]#LC_ALL=} lang=${app_locale[0]#LANG=}
  if [[ ${lc_all:-$lang} == ja* ]]; then
    echo "F$1、$2秒${3+、$3}"
  else
    local unit=seconds
    [ "$2" = 1 ] && unit=second
    echo "F$1, $2 $unit${3+, $3}"
  fi
}

# The tree as read before any key: the list named after the window, its twelve rows named by
# their keys and durations in words (the window draws "F3  (30s)"), each at 0, and the ways of
# walking it.
access_tree_expected() {
  local durations=(10 600 30 4 600 90 3 180 0 600 600 1.5) row
  echo "list \"$(cat "$build/tests/e2e/caption.txt")\" list children 12 parent found"
  echo "AccessibleChildren ok: $(seq -s ' ' 1 12)"
  echo "navigate first 1 last 12 after-3 4 before-3 2 before-1 none after-12 none"
  for row in $(seq 1 12); do
    echo "$row \"$(spoken "$row" "${durations[$((row - 1))]}")\" value 0 listitem focusable key F$row"
  done
}

# The tree and a zero read as screen_reader_reads_the_rows reads them, so that the names are
# read in the locale the program runs in.
tree_read() {
  local tree wanted
  tree=$(access tree) || { detail="tree: $tree"; return 1; }
  wanted=$(access_tree_expected)
  [ "$tree" = "$wanted" ] ||
    { detail="tree: $(diff <(echo "$wanted") <(echo "$tree") | grep '^[<>]' | tr '\n' ' ')"; return 1; }
}

# Values follow the rows: a 30 s row two ticks after its key, a 4 s row run down, a row never
# started; the last key's row holds the focus. What lies under a row is that row.
screen_reader_reads_the_rows() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  tree_read || return 1
  expect "F3 F4" pressed driver key F3 F4 || return 1
  expect "row 3 after two ticks" "28 focusable animated" access value 3 28 || return 1
  expect "row 4 run down" "0 focusable focused traversed" access value 4 0 || return 1
  expect "row 1 never started" "0 focusable" access value 1 0 || return 1
  expect "under row 3" "hit 3, from point 3 \"$(spoken 3 30)\" listitem, margin self" access hit 3
}

# One event for each restart and each reaching of zero, none at the ticks between: a key moves
# the focus to its row (focus), a key on the row with the focus changes its value (value), and a
# row reaching zero changes its value and raises an alert, on an object of a hidden window of its
# own that the client reads from the event as a screen reader does: role alert, named by the row
# and its zero, and taken as NVDA takes events (from the foreground or a topmost window).
screen_reader_hears_restarts_and_zeros_only() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local zero="value 4, alert \"$(spoken 4 4 0)\" alert accepted from a hidden window"
  expect "events" "focus 3, focus 4, $zero, value 4, focus 3, $zero, window not topmost" \
    access events F3 3=28 F4 4=0 alert F4 4=3 F3 3=30 4=0 3=25
}

# With another window in front, a key reaches its row through the hook: the row's value changes
# and nobody's focus moves; its zero is the same alert, which NVDA takes though the window is
# neither in front nor kept in front (the in-front switch off, the window not made topmost by the
# notice's), and the other window stays in front.
screen_reader_hears_a_zero_behind_another_window() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  expect "events" "elsewhere in front, value 4, value 4, alert \"$(spoken 4 4 0)\" alert accepted from a hidden window, window not topmost" \
    access events elsewhere F4 4=3 4=0
}

# The in-front switch turned on and off again after a first zero leaves the window as it was and
# the notice's window as topmost as ever: the next zero behind another window is still taken.
screen_reader_hears_a_zero_behind_after_in_front_on_and_off() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  expect "F4" pressed driver key F4 || return 1
  expect "first zero" "0 focusable focused traversed" access value 4 0 || return 1
  expect "pick 常に手前に表示" picked driver pick 1 || return 1
  expect "band" topmost driver topmost topmost || return 1
  expect "pick again" picked driver pick 1 || return 1
  expect "band back" normal driver topmost normal || return 1
  expect "events" "elsewhere in front, value 4, value 4, alert \"$(spoken 4 4 0)\" alert accepted from a hidden window, window not topmost" \
    access events elsewhere F4 4=3 4=0
}

# A client that keeps the list's object while the program closes gets an error from each call
# afterwards, and the program ends cleanly, through its shut-down.
screen_reader_keeps_the_list_past_the_close() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local x y seen
  read -r x y < <(frame_position)
  seen=$(access after-close)
  [[ $seen == "before \"$(spoken 1 10)\", program ended with 0, after: error error error error error ("*"), released" ]] ||
    { detail="after close: $seen"; return 1; }
  wait_app_exit || { detail="the program did not end"; return 1; }
  expect "saved" "Top=$((y * 15)) Left=$((x * 15)) Front=" saved_window
}

# Started in a locale that is not Japanese (C.UTF-8, code page 1252), the program names its rows
# and the alert of a zero in English, as the other cases read them in Japanese.
screen_reader_reads_english_names() {
  durations | prepare_app
  LANG=C.UTF-8 LC_ALL=C.UTF-8 start_app
  wait_painted || return 1
  [ "$(spoken 4 4 0)" = "F4, 4 seconds, 0" ] || { detail="names in $(spoken 4 4 0)"; return 1; }
  tree_read || return 1
  expect "events" "focus 4, value 4, alert \"F4, 4 seconds, 0\" alert accepted from a hidden window, window not topmost" \
    access events F4 4=0
}

# The menu bar is a real menu, which the system's own object reads: its entries and the check
# mark of the in-front switch. Wine 8 has no such object (E_NOTIMPL), its menus cannot be read
# from another process at all, and its menu loop sends no menu or focus events a reader could
# follow (only the drop-down window's creation), so there the case is skipped.
screen_reader_reads_the_menu() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  expect "pick 常に手前に表示" picked driver pick 1 || return 1
  local seen route entries
  seen=$(access menu)
  route=$(head -n 1 <<<"$seen")
  entries=$(tail -n +2 <<<"$seen")
  if [[ $route == "no menu bar object"* && -z $entries ]]; then
    detail="no object for the menu bar, and its menu cannot be read from another process ($route)"
    return 77
  fi
  [ "$entries" = "メニュー: 常に手前に表示 [checked] - 閉じる" ] || { detail="menu ($route): $entries"; return 1; }
}

# Every row where the window draws it at the DPI, inside the client area: x, y of the first row,
# its size, and the step to the next row, in device pixels.
screen_reader_finds_the_rows_at_scale() {
  local dpi=$1 client x y w h step row wanted
  case $dpi in
    96) client=196x299 x=8 y=8 w=180 h=21 step=24 ;;
    120) client=245x374 x=10 y=10 w=225 h=26 step=30 ;;
    144) client=294x449 x=12 y=12 w=270 h=32 step=36 ;;
    192) client=392x598 x=16 y=16 w=360 h=42 step=48 ;;
    *) detail="no expected places for $dpi DPI"; return 1 ;;
  esac
  durations | prepare_app
  start_app
  expect "DPI" "window $dpi system $dpi" driver dpi || return 1
  wanted=$(echo "list 0,0 $client"
    for row in $(seq 1 12); do echo "$row $x,$((y + (row - 1) * step)) ${w}x$h"; done)
  expect "places" "$wanted" access locations || return 1
  expect "under row 3" "hit 3, from point 3 \"$(spoken 3 30)\" listitem, margin self" access hit 3
}
