# The settings file as users and other programs leave it: Notepad's UTF-16, a new file's CRLF,
# a folder outside the ANSI code page, a file held open, other UTF-16 shapes, a hard link, a Unix
# symbolic link.
# Sourced by case.sh.
# cases: notepad_unicode_settings_file new_settings_file_gets_crlf folder_outside_the_ansi_code_page
# cases: settings_held_at_start_for_good settings_held_at_start_let_go_after_a_second
# cases: settings_held_at_close_for_good settings_held_at_close_let_go_after_a_second
# cases: utf16_le_without_mark utf16_be_without_mark utf16_doubled_mark utf16_odd_last_byte
# cases: hard_linked_settings_file symlinked_settings_file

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

# --- The settings file as other programs leave it: held open, in other UTF-16 shapes, linked.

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

# A settings file that is a Unix symbolic link into another folder (a synced one), which Wine
# shows as a plain file: the close writes into the link's target, and the link stays a link.
symlinked_settings_file() {
  held_file | prepare_app
  mkdir "$work/synced"
  mv "$ini" "$work/synced/Sorvane.ini"
  ln -s "$work/synced/Sorvane.ini" "$ini"
  start_app
  expect "restored position" "100 100" frame_position || return 1
  close_by close-box || return 1
  [ -L "$ini" ] || { detail="the link was replaced by a plain file"; return 1; }
  expect "saved" "Top=1500 Left=1500 Front=" saved_window || return 1
  [ "$(LC_ALL=C ls -A "$work/synced" | tr '\n' ' ')" = "Sorvane.ini " ] ||
    { detail="the synced folder holds: $(ls -A "$work/synced" | tr '\n' ' ')"; return 1; }
  [ "$(LC_ALL=C ls -A "$app" | tr '\n' ' ')" = "KeyHook.dll Sorvane.exe Sorvane.ini " ] ||
    { detail="the folder holds: $(ls -A "$app" | tr '\n' ' ')"; return 1; }
}
