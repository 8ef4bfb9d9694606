# The end-to-end cases of the Windows build, sourced by case.sh. Each case starts the program in a
# fresh folder, acts on it through the driver and returns non-zero with $detail set on failure.
# A case is a function here and its name in one of the lists: $cases at the system's own scale,
# $scale_cases once at each DPI of $scale_dpis. CTest registers one test for each (read from
# here by CMakeLists.txt), and run.sh runs them by hand.

cases="window_opens_as_laid_out bar_shrinks_tick_by_tick key_restarts_row_and_f10_leaves_no_menu_mode
  key_reaches_row_from_another_window in_front_switch_and_check_mark menu_close_saves_and_restores_state
  close_box_saves_and_restores_negative_position alt_f4_closes_through_shut_down
  session_end_saves_state no_settings_file
  missing_hook_library rows_run_side_by_side
  closes_with_drop_down_open closes_during_warning_box hook_survives_stalled_window_thread
  manifest_declares_the_program readme_in_zip_keeps_bom_and_crlf
  notepad_unicode_settings_file new_settings_file_gets_crlf folder_outside_the_ansi_code_page
  dpi_change_redraws_at_new_scale hook_loads_from_a_deep_folder"

# Frame position "x y" in pixels, from the driver's geometry line.
frame_position() { driver geometry | awk '{print $2, $3}'; }

# The [Window] values the program wrote, as "Top=... Left=... Front=...".
saved_window() { echo "$(ini_value Window Top) $(ini_value Window Left) $(ini_value Window Front)"; }

# A person reaches for the menu once the window has shown up and painted; a click that comes
# while Wine is still bringing the new window up is sometimes lost.
wait_painted() {
  expect caption found driver wait-window || return 1
  expect separator etched driver separator || return 1
}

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

no_settings_file() {
  prepare_app hook no-settings
  start_app
  local x y
  read -r x y < <(frame_position)
  [ -n "$x" ] || { detail="no window"; return 1; }
  expect "key label without settings" shows driver key-text 0 "F1  (0s)" || return 1
  expect "band" normal driver topmost normal || return 1
  close_by close-box || return 1
  [ -f "$ini" ] || { detail="no Sorvane.ini written"; return 1; }
  expect "written" "Top=$((y * 15)) Left=$((x * 15)) Front=" saved_window
}

missing_hook_library() {
  durations | prepare_app no-hook
  start_app
  local text x y
  text=$(driver dismiss-box Sorvane) || { detail="warning box: $text"; return 1; }
  [[ $text == *KeyHook.dll* ]] || { detail="warning box text: $text"; return 1; }
  expect "window after the box" found driver wait-window || return 1
  expect "F2 while focused" restarted driver press F2 1 600 || return 1
  read -r x y < <(frame_position)
  close_by close-box || return 1
  expect "saved" "Top=$((y * 15)) Left=$((x * 15)) Front=" saved_window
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

# A close while the warning box of start-up is up (no hook library) ends the box; start-up runs
# to its end (the stored state restored, in front included), then the shut-down saves it.
closes_during_warning_box() {
  local how
  for how in close session-end; do
    { durations; printf '[Window]\nTop=450\nLeft=300\nFront=x\n'; } | prepare_app no-hook
    start_app
    expect "warning box ($how)" up driver wait-box Sorvane || return 1
    expect "$how" sent driver send-close "$how" || return 1
    wait_app_exit || { detail="still running after $how during the warning box"; return 1; }
    expect "saved ($how)" "Top=450 Left=300 Front=True" saved_window || return 1
  done
}

# The hook library serves its hook on a thread of its own: a window thread that handles nothing
# for three seconds while F1..F12 are typed elsewhere still gets each key once.
hook_survives_stalled_window_thread() {
  fresh_app
  local library="Z:$app/KeyHook.dll"
  expect "keys posted" "$(for n in $(seq 1 12); do printf 'F%d:1 ' "$n"; done | sed 's/ $//')" \
    driver hook-stall "${library//\//\\}"
}

# The application manifest: run as the invoker, the systems from 7 to 11, the common controls 6
# for the message box, aware of each monitor's DPI (version 2 where the system has it, else the
# first version, and per monitor or system-wide before Windows 10 1607). (The program starting
# and its warning box showing with it are the cases above.)
manifest_declares_the_program() {
  local settings=http://schemas.microsoft.com/SMI
  expect "manifest" "level asInvoker, common controls 6.0.0.0, systems 7 8 8.1 10, dpiAwareness \
PerMonitorV2, PerMonitor ($settings/2016/WindowsSettings), dpiAware true/pm ($settings/2005/WindowsSettings)" \
    driver manifest "Z:${exe//\//\\}"
}

# The read-me as the ZIP carries it: UTF-8 with a byte-order mark, so that Notepad on older
# Windows reads its Japanese menu names right, and CRLF line ends throughout.
readme_in_zip_keeps_bom_and_crlf() {
  local pack=$work/pack readme=$work/ReadMe.txt zip lines crlf
  rm -rf "$pack"
  mkdir -p "$pack"
  cpack --config "$build/CPackConfig.cmake" -B "$pack" >"$work/cpack.log" 2>&1 ||
    { detail="cpack: $(tail -n 3 "$work/cpack.log")"; return 1; }
  zip=$(ls "$pack"/*.zip 2>/dev/null | head -n 1)
  [ -n "$zip" ] || { detail="no ZIP made"; return 1; }
  unzip -p "$zip" ReadMe.txt >"$readme" || { detail="no ReadMe.txt in the ZIP"; return 1; }
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    { detail="no byte-order mark, begins with $(head -c 3 "$readme" | od -An -c)"; return 1; }
  lines=$(tr -cd '\n' <"$readme" | wc -c)
  crlf=$(grep -c $'\r$' "$readme")
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || { detail="$crlf of $lines lines end in CRLF"; return 1; }
  iconv -f UTF-8 -t UTF-8 <"$readme" >/dev/null 2>&1 || { detail="not UTF-8"; return 1; }
  grep -q 'メニュー > 閉じる' "$readme" || { detail="the menu names are missing"; return 1; }
  grep -q 'light-cyan bar' "$readme" && ! grep -qi blue "$readme" ||
    { detail="the bar's colour: $(grep -io '[a-z-]* bar' "$readme" | head -n 1)"; return 1; }
}

# UTF-16 LE bytes, with the byte-order mark, of the text on stdin with CRLF line ends.
utf16_crlf() { printf '\xFF\xFE'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; }

# What a close writes to a file that had no Window section, for the window where it stands.
window_section() { printf '[Window]\nTop=%s\nLeft=%s\nFront=\n' "$(($2 * 15))" "$(($1 * 15))"; }

# Notepad's "Unicode": the durations read, and the Window section written in UTF-16 after every
# byte the file had.
notepad_unicode_settings_file() {
  prepare_app hook no-settings
  durations | utf16_crlf >"$ini"
  cp "$ini" "$work/before.ini"
  start_app
  expect "key label 1" shows driver key-text 0 "F1  (10s)" || return 1
  expect "key label 12" shows driver key-text 11 "F12 (1.5s)" || return 1
  local x y
  read -r x y < <(frame_position)
  [ -n "$x" ] || { detail="no window"; return 1; }
  close_by close-box || return 1
  { cat "$work/before.ini"; window_section "$x" "$y" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } \
    >"$work/expected.ini"
  cmp -s "$ini" "$work/expected.ini" ||
    { detail="file after close: $(od -An -c "$ini" | tr -s ' ' | tail -c 200)"; return 1; }
}

new_settings_file_gets_crlf() {
  prepare_app hook no-settings
  start_app
  local x y
  read -r x y < <(frame_position)
  [ -n "$x" ] || { detail="no window"; return 1; }
  close_by menu || return 1
  window_section "$x" "$y" | sed 's/$/\r/' >"$work/expected.ini"
  cmp -s "$ini" "$work/expected.ini" || { detail="file: $(od -An -c "$ini" | tr -s ' ')"; return 1; }
}

# The program in a folder named タイマー under code page 1252, which cannot name it: the durations
# read and the state saved through the folder's wide path. The locale is C.UTF-8, code page 1252
# as en_US.UTF-8 gives it: a locale the C library lacks would leave Wine with ASCII file names.
folder_outside_the_ansi_code_page() {
  local own_app=$app
  app=$work/タイマー
  ini=$app/Sorvane.ini
  { durations; printf '[Window]\nTop=1200\nLeft=600\n'; } | prepare_app
  LANG=C.UTF-8 LC_ALL=C.UTF-8 start_app
  local rc=0
  if expect "key label 2" shows driver key-text 1 "F2  (600s)" &&
    expect "restored position" "40 80" frame_position &&
    close_by close-box; then
    expect "saved" "Top=1200 Left=600 Front=" saved_window || rc=1
  else
    rc=1
  fi
  app=$own_app
  ini=$app/Sorvane.ini
  return "$rc"
}

# The program in a folder so deep that the hook library's full path is over 300 characters, past
# the 260 a plain path may have: the library loads (a key typed in another window reaches its
# row), and the settings beside it are read and saved.
hook_loads_from_a_deep_folder() {
  local own_app=$app library
  while library="Z:$app/KeyHook.dll"; [ "${#library}" -le 300 ]; do
    app=$app/a_folder_nested_deep_enough_to_pass_the_plain_path_limit
  done
  ini=$app/Sorvane.ini
  { durations; printf '[Window]\nTop=1200\nLeft=600\n'; } | prepare_app
  start_app
  local rc=0
  if expect "key label 2" shows driver key-text 1 "F2  (600s)" &&
    expect "restored position" "40 80" frame_position &&
    expect "bar 4 before" none driver bar 4 &&
    expect "F5 elsewhere" "own window key-downs 1" driver key-elsewhere F5 &&
    expect "bar 4 after" 1-98 driver bar 4 1-98 &&
    close_by close-box; then
    expect "saved" "Top=1200 Left=600 Front=" saved_window || rc=1
  else
    rc=1
  fi
  app=$own_app
  ini=$app/Sorvane.ini
  return "$rc"
}

# In a folder whose name is wider than the screen, the warning names the library's whole path,
# broken into lines, and the box with its text and button lies on the screen.
warning_long_folder_fits_the_screen() {
  local own_app=$app name
  name=$(printf 'folder_of_a_long_name_%s/' 1 2 3 4 5 6)
  app=$work/${name%/}
  ini=$app/Sorvane.ini
  durations | prepare_app no-hook
  start_app
  local rc=0 text
  if ! expect "warning box" "on screen" driver box-on-screen Sorvane; then
    rc=1
  elif ! text=$(driver dismiss-box Sorvane); then
    detail="warning box: $text"
    rc=1
  else
    local path="Z:${app//\//\\}\\KeyHook.dll"
    text=${text//$'\n'/}
    [[ ${text// /} == *"${path// /}"* ]] || { detail="warning box text: $text"; rc=1; }
  fi
  stop_app
  app=$own_app
  ini=$app/Sorvane.ini
  return "$rc"
}

# The window at a display scale, run once for each DPI the prefix is set to. What each
# DPI gives in device pixels: the client area; a 4-second bar after its key and tick by tick (the
# first and last cyan pixel from the bar's left edge, the cover's edge a quarter further each
# tick); a 10-second bar after three ticks.
scale_cases="window_drawn_at_scale in_front_keeps_the_window_in_place menu_close_saves_and_restores_state
  warning_long_folder_fits_the_screen"
scale_dpis="96 120 144 192"
scale_expected() {
  case $1 in
    96) client="196 299" bar4="1-98 25-98 50-98 75-98 none" bar10="30-98" ;;
    120) client="245 374" bar4="1-123 31-123 62-123 94-123 none" bar10="38-123" ;;
    144) client="294 449" bar4="1-148 38-148 75-148 112-148 none" bar10="45-148" ;;
    192) client="392 598" bar4="2-197 50-197 100-197 150-197 none" bar10="60-197" ;;
    *) return 1 ;;
  esac
}

# Texts whole in their labels, the separator, the bars where the scale puts them; the screen kept
# as a picture when asked for at this DPI.
window_drawn_at_scale() {
  local dpi=$1 client bar4 bar10
  scale_expected "$dpi" || { detail="no expected values for $dpi DPI"; return 1; }
  durations | prepare_app
  start_app
  expect "DPI" "window $dpi system $dpi" driver dpi || return 1
  scaled_window "$client" "$bar4" "$bar10" || return 1
  if [ "$dpi" = "${scaled_screenshot_dpi:-}" ]; then
    local x y w h
    read -r _ x y w h _ < <(driver geometry)
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$scaled_screenshot"
  fi
}

# scaled_window <client> <bar4> <bar10>: what the window shows, at the DPI the driver expects.
scaled_window() {
  local geometry
  geometry=$(driver geometry)
  [[ $geometry == *" client $1 fixed" ]] || { detail="geometry: $geometry"; return 1; }
  expect separator etched driver separator || return 1
  expect "texts" whole driver texts-whole || return 1
  expect "borders" "thick as the scale" driver borders || return 1
  expect "key label 1" shows driver key-text 0 "F1  (10s)" || return 1
  expect "key label 12" shows driver key-text 11 "F12 (1.5s)" || return 1
  expect "time label 12" shows driver time-text 11 0 || return 1
  expect "bar 4 over four ticks" "$2" driver watch-bar 3 F4 || return 1
  expect "F1 F3 F6" pressed driver key F1 F3 F6 || return 1
  expect "bar 1 after three ticks" "$3" driver bar 0 "$3" || return 1
  expect "texts while rows run" whole driver texts-whole
}

# The in-front switch places the window where it stands, at its size.
in_front_keeps_the_window_in_place() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local before round
  before=$(driver geometry)
  for round in on off; do
    expect "pick 常に手前に表示 ($round)" picked driver pick 1 || return 1
    if [ "$round" = on ]; then
      expect "band" topmost driver topmost topmost || return 1
      expect "check mark" checked driver menu "常に手前に表示" - "閉じる" || return 1
    else
      expect "band back" normal driver topmost normal || return 1
      expect "no check mark" unchecked driver menu "常に手前に表示" - "閉じる" || return 1
    fi
    expect "window in front $round" "$before" driver geometry || return 1
  done
}

# The system tells the window of another DPI (as when it is moved to another monitor): it takes
# the suggested place and draws itself whole at the new scale, and back again. The system's own
# DPI stays 96, so the driver is told which DPI to expect.
dpi_change_redraws_at_new_scale() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local x y client bar4 bar10
  read -r x y < <(frame_position)
  expect "WM_DPICHANGED 144" "sent $x $y" driver dpi-changed 144 || return 1
  expect "place after the change" "$x $y" frame_position || return 1
  scale_expected 144
  local -x SORVANE_E2E_DPI=144
  scaled_window "$client" "$bar4" "$bar10" || return 1
  local before
  before=$(driver geometry)
  expect "pick 常に手前に表示" picked driver pick 1 || return 1
  expect "band" topmost driver topmost topmost || return 1
  expect "window in front" "$before" driver geometry || return 1
  expect "WM_DPICHANGED 96" "sent $x $y" driver dpi-changed 96 || return 1
  SORVANE_E2E_DPI=96
  scale_expected 96
  local geometry
  geometry=$(driver geometry)
  [[ $geometry == "frame $x $y "*" client $client fixed" ]] || { detail="back at 96: $geometry"; return 1; }
  expect "separator at 96" etched driver separator || return 1
  expect "texts at 96" whole driver texts-whole
}

# --- The settings file as other programs leave it: held open, in other UTF-16 shapes, linked.

settings_cases="settings_held_at_start_for_good settings_held_at_start_let_go_after_a_second
  settings_held_at_close_for_good settings_held_at_close_let_go_after_a_second
  utf16_le_without_mark utf16_be_without_mark utf16_doubled_mark utf16_odd_last_byte
  hard_linked_settings_file"
cases="$cases $settings_cases"

# What another program's hold on the settings file looks like: FileHolder opens it with no
# sharing (or sharing reading: share-read) for the milliseconds given, or until it is ended
# ("never"). Returns once the file is held.
holder_pid=""
hold_settings() {
  local out=$work/holder.out
  rm -f "$out"
  "${as[@]}" wine "$build/tests/e2e/win32/sorvane_e2e_file_holder.exe" "Z:${ini//\//\\}" "$@" \
    >"$out" 2>/dev/null &
  holder_pid=$!
  for _ in $(seq 1 100); do
    grep -q '^held' "$out" 2>/dev/null && return 0
    kill -0 "$holder_pid" 2>/dev/null || break
    sleep 0.1
  done
  detail="the holder did not get the file: $(tr -d '\r' <"$out")"
  return 1
}

# Ends the holder (the wine script's child is its own process) and waits for it.
release_settings() {
  [ -n "$holder_pid" ] || return 0
  for child in $(ps -o pid= --ppid "$holder_pid"); do kill "$child" 2>/dev/null; done
  kill "$holder_pid" 2>/dev/null
  wait "$holder_pid" 2>/dev/null
  holder_pid=""
}

# The user's file of these cases: durations and a stored position of 100, 100 pixels.
held_file() { durations; printf '[Window]\nTop=1500\nLeft=1500\n'; }

# unchanged <what>: the settings file holds what it held before the program started.
unchanged() {
  cmp -s "$ini" "$work/before.ini" ||
    { detail="$1: the file changed to $(tr -d '\r' <"$ini" | tail -n 4 | tr '\n' ' ')"; return 1; }
}

# Held through start-up: the program waits two seconds for it, then says once that the settings
# could not be read and nothing will be saved; the rows and the position start without them, and
# the close leaves the file as it was.
settings_held_at_start_for_good() {
  held_file | prepare_app
  cp "$ini" "$work/before.ini"
  hold_settings never || return 1
  local started text
  started=$(date +%s%N)
  start_app
  text=$(driver dismiss-box Sorvane) || { detail="warning box: $text"; release_settings; return 1; }
  echo "measured: from the start to the warning box $((($(date +%s%N) - started) / 1000000)) ms"
  # The box breaks its text into lines that fit the screen.
  text=${text//$'\n'/ }
  local rc=0
  if [[ $text != *"could not be read"*"another program holds the file open"*"Nothing will be saved"* ]]; then
    detail="warning box text: $text"
    rc=1
  elif expect "window after the box" found driver wait-window &&
    expect "key label 1" shows driver key-text 0 "F1  (0s)" &&
    expect "key label 12" shows driver key-text 11 "F12 (0s)" &&
    expect "no second box" none driver no-box; then
    [ "$(frame_position)" != "100 100" ] || { detail="the stored position was restored"; rc=1; }
    [ "$rc" -ne 0 ] || close_by close-box || rc=1
    [ "$rc" -ne 0 ] || unchanged "after the close" || rc=1
  else
    rc=1
  fi
  release_settings
  return "$rc"
}

# Let go within the two seconds: read and saved as if it had never been held.
settings_held_at_start_let_go_after_a_second() {
  held_file | prepare_app
  hold_settings 1000 || return 1
  start_app
  expect "key label 1" shows driver key-text 0 "F1  (10s)" || return 1
  expect "restored position" "100 100" frame_position || return 1
  expect "no box" none driver no-box || return 1
  release_settings
  close_by close-box || return 1
  expect "saved" "Top=1500 Left=1500 Front=" saved_window
}

# Held at the close, with no sharing or sharing reading only (which lets the program read but
# keeps the file from being replaced): one warning that the settings were not saved, the file as
# it was.
settings_held_at_close_for_good() {
  local share text
  for share in none share-read; do
    held_file | prepare_app
    cp "$ini" "$work/before.ini"
    start_app
    wait_painted || return 1
    expect "key label 1 ($share)" shows driver key-text 0 "F1  (10s)" || return 1
    if [ "$share" = none ]; then hold_settings never; else hold_settings never share-read; fi ||
      return 1
    expect "close box ($share)" clicked driver close-box || { release_settings; return 1; }
    text=$(driver dismiss-box Sorvane) ||
      { detail="warning box ($share): $text"; release_settings; return 1; }
    text=${text//$'\n'/ }
    [[ $text == *"were not saved"*"another program holds the file open"* ]] ||
      { detail="warning box text ($share): $text"; release_settings; return 1; }
    wait_app_exit || { detail="still running after the warning ($share)"; release_settings; return 1; }
    release_settings
    unchanged "held at the close ($share)" || return 1
  done
}

settings_held_at_close_let_go_after_a_second() {
  held_file | prepare_app
  start_app
  wait_painted || return 1
  hold_settings 1000 || return 1
  close_by close-box || { release_settings; return 1; }
  release_settings
  expect "saved" "Top=1500 Left=1500 Front=" saved_window
}

# generated_settings <name>: the hostile generator's file of that name as the settings file,
# and its line of cases.tsv in $generated (name kind front top left keys).
generated_settings() {
  local files=$work/generated
  [ -f "$files/cases.tsv" ] || python3 "$here/../hostile/make_files.py" "$files" >/dev/null ||
    { detail="the generator failed"; return 1; }
  generated=$(grep -P "^$1\t" "$files/cases.tsv") || { detail="no generated case $1"; return 1; }
  prepare_app hook no-settings
  cp "$files/$1.ini" "$ini"
  cp "$ini" "$work/before.ini"
}

# A UTF-16 file of the generator's: the rows and the position read, no box, and the close writes
# the program's own lines in the file's UTF-16 while every other byte stays, in order.
generated_utf16_case() {
  generated_settings "$1" || return 1
  local keys
  keys=$(cut -f6 <<<"$generated")
  local texts
  IFS='|' read -r -a texts <<<"$keys"
  start_app
  expect "key texts" shows driver key-texts "${texts[@]}" || return 1
  expect "restored position" "30 20" frame_position || return 1
  expect "no box" none driver no-box || return 1
  close_by menu || return 1
  local why
  why=$(python3 "$here/../hostile/check_settings.py" "$work/before.ini" "$ini" \
    --top 300 --left 450 --front "") || { detail="settings file: $why"; return 1; }
}
utf16_le_without_mark() { generated_utf16_case utf16_le_without_mark; }
utf16_be_without_mark() { generated_utf16_case utf16_be_without_mark; }
utf16_doubled_mark() { generated_utf16_case utf16_doubled_mark; }
utf16_odd_last_byte() { generated_utf16_case utf16_odd_last_byte; }

# A settings file of two names: written in place, so the other name shows the saved position
# too, and no backup copy is left beside it.
hard_linked_settings_file() {
  held_file | prepare_app
  ln "$ini" "$app/Other.ini"
  start_app
  expect "restored position" "100 100" frame_position || return 1
  close_by close-box || return 1
  expect "saved" "Top=1500 Left=1500 Front=" saved_window || return 1
  cmp -s "$ini" "$app/Other.ini" || { detail="the other name keeps: $(tr -d '\r' <"$app/Other.ini")"; return 1; }
  [ "$(stat -c %h "$ini")" = 2 ] || { detail="$(stat -c %h "$ini") names after the close"; return 1; }
  [ "$(LC_ALL=C ls -A "$app" | tr '\n' ' ')" = "KeyHook.dll Other.ini Sorvane.exe Sorvane.ini " ] ||
    { detail="the folder holds: $(ls -A "$app" | tr '\n' ' ')"; return 1; }
}

# A screen reader's view of the window: the client of AccessClient_win32.cpp, a process of its
# own that reads the window through Active Accessibility as screen readers do.
cases+=" screen_reader_reads_the_rows screen_reader_hears_restarts_and_zeros_only
  screen_reader_keeps_the_list_past_the_close screen_reader_reads_the_menu"
scale_cases+=" screen_reader_finds_the_rows_at_scale"

access() {
  "${as[@]}" wine "$build/tests/e2e/win32/sorvane_e2e_access.exe" "$@" 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# The tree as read before any key: the list named after the window, its twelve rows named by
# their key labels, each at 0, and the ways of walking it.
access_tree_expected() {
  local keys=("F1  (10s)" "F2  (600s)" "F3  (30s)" "F4  (4s)" "F5  (600s)" "F6  (90s)"
    "F7  (3s)" "F8  (180s)" "F9  (0s)" "F10 (600s)" "F11 (600s)" "F12 (1.5s)") row
  echo "list \"$(cat "$build/tests/e2e/caption.txt")\" list children 12 parent found"
  echo "AccessibleChildren ok: $(seq -s ' ' 1 12)"
  echo "navigate first 1 last 12 after-3 4 before-3 2 before-1 none after-12 none"
  for row in $(seq 1 12); do
    echo "$row \"${keys[$((row - 1))]}\" value 0 listitem focusable key F$row"
  done
}

# Values follow the rows: a 30 s row two ticks after its key, a 4 s row run down, a row never
# started; the last key's row holds the focus. What lies under a row is that row.
screen_reader_reads_the_rows() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local tree wanted
  tree=$(access tree) || { detail="tree: $tree"; return 1; }
  wanted=$(access_tree_expected)
  [ "$tree" = "$wanted" ] ||
    { detail="tree: $(diff <(echo "$wanted") <(echo "$tree") | grep '^[<>]' | tr '\n' ' ')"; return 1; }
  expect "F3 F4" pressed driver key F3 F4 || return 1
  expect "row 3 after two ticks" "28 focusable animated" access value 3 28 || return 1
  expect "row 4 run down" "0 focusable focused traversed" access value 4 0 || return 1
  expect "row 1 never started" "0 focusable" access value 1 0 || return 1
  expect "under row 3" 'hit 3, from point 3 "F3  (30s)" listitem, margin self' access hit 3
}

# One event for each restart and each reaching of zero, none at the ticks between: a key moves
# the focus to its row (focus), a key on the row with the focus and a row reaching zero change
# its value (value).
screen_reader_hears_restarts_and_zeros_only() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  expect "events" "focus 3, focus 4, value 4, value 4, focus 3, value 4" \
    access events F3 3=28 F4 4=0 F4 4=3 F3 3=30 4=0 3=25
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
  [[ $seen == 'before "F1  (10s)", program ended with 0, after: error error error error error ('*'), released' ]] ||
    { detail="after close: $seen"; return 1; }
  wait_app_exit || { detail="the program did not end"; return 1; }
  expect "saved" "Top=$((y * 15)) Left=$((x * 15)) Front=" saved_window
}

# The menu bar is a real menu, which the system's own object reads: its entries and the check
# mark of the in-front switch. Wine 8 has no such object (E_NOTIMPL), and its menus cannot be
# read from another process at all, so there the case is skipped.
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
  expect "under row 3" 'hit 3, from point 3 "F3  (30s)" listitem, margin self' access hit 3
}

# --- Menu mode: a tap of Alt, the drop-down open, the system menu.

cases="$cases f_keys_restart_rows_in_menu_mode"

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
