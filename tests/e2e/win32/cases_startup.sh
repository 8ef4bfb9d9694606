# Start-up and what ships: no settings file, no hook library and its warning, a close during
# the warning, the hook from a deep folder, the manifest and the read-me. Sourced by case.sh.
# cases: no_settings_file missing_hook_library closes_during_warning_box
# cases: manifest_declares_the_program readme_in_zip_keeps_bom_and_crlf hook_loads_from_a_deep_folder
# cases at 96 120 144 192 dpi: warning_long_folder_fits_the_screen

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
  zip=$(ls "$pack"/*.zip 2>/dev/null | sed -n 1p)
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
    { detail="the bar's colour: $(grep -io -m 1 '[a-z-]* bar' "$readme")"; return 1; }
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
