#!/usr/bin/env bash
# The Windows program under Wine against hostile settings files and hostile hook libraries, in
# one Wine prefix (a copy of the template, tests/wine/prefix.sh) on one private Xvfb display for
# the whole run. Prints one line per case: "PASS win32 <case>", "FAIL win32 <case>: <why>" or
# "SKIP win32 <case>: <why>", then the counts; fails if a case failed, exits 77 if every case was
# skipped.
# Usage: win32.sh <win32-build-dir> <folder made by make_files.py> [<case>...]
# CTest runs each case on its own (CMakeLists.txt).
set -u

FILES=$(cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../win32/lib.sh"
. "$HERE/verdict.sh"
win32_setup "$1" hostile-win32
case_prefix="win32 "

# Wine runs as root, or for the permission cases as nobody (nobody_prefix, lib.sh).

# One settings file against the program: it must start as the file says, and on closing leave
# every byte it does not write as it was, in a folder that holds nothing new. The system's profile
# call would fail most of these: under Wine it writes the whole file back from what it parsed
# (CRLF line ends, blanks and blank lines dropped, a line cut at a NUL, bytes re-encoded through
# the code page), and in place, whatever the folder allows.
settings_case() {
  local name=$1 kind=$2 front=$3 top=$4 left=$5 keys=$6 closer=$7
  fresh_app
  local before=$work/before.ini
  lay_settings "$kind" "$name" "$ini" "$before"
  case $kind in
    unreadable | readonly-file | readonly-folder)
      nobody_prefix || { detail="no user nobody that may run Wine on the display"; return 77; }
      as=("${as_nobody[@]}")
      chown -R nobody:nogroup "$app"
      ;;
    *) as=() ;;
  esac
  [ "$kind" != unreadable ] || chmod 0200 "$ini"
  [ "$kind" != readonly-file ] || chmod 0444 "$ini"
  [ "$kind" != readonly-folder ] || chmod 0555 "$app"
  local mode_before
  mode_before=$(stat -c %a "$ini" 2>/dev/null || echo 644)

  start_app
  local box
  box=$(settings_box "$kind")
  if [ -n "$box" ]; then
    local text
    text=$(driver dismiss-box Sorvane) || { detail="no warning box: $text"; return 1; }
    [[ ${text//$'\n'/ } == *"$box"* ]] || { detail="warning box: $text"; return 1; }
  fi
  expect "window" found driver wait-window || return 1
  expect "message box" none driver no-box || return 1
  if [ "$front" = above ]; then
    expect "band" topmost driver topmost topmost || return 1
  else
    expect "band" normal driver topmost normal || return 1
  fi
  if [ "$keys" != - ]; then
    local texts
    IFS='|' read -r -a texts <<<"$keys"
    expect "key texts" shows driver key-texts "${texts[@]}" || return 1
  fi
  expect "keys" "all rows restarted" driver press-all || return 1
  expect "message box after the keys" none driver no-box || return 1
  box=$(closing_box "$kind")
  if [ -n "$box" ]; then
    local text
    case $closer in
      menu) expect "pick 閉じる" picked driver pick 2 ;;
      *) expect "close box" clicked driver close-box ;;
    esac || return 1
    text=$(driver dismiss-box Sorvane) || { detail="no warning box at closing: $text"; return 1; }
    [[ ${text//$'\n'/ } == *"$box"* ]] || { detail="warning box at closing: $text"; return 1; }
    wait_app_exit || { detail="the program did not end after the warning"; return 1; }
  else
    close_by "$closer" || return 1
  fi
  chmod 0755 "$app"
  # SORVANE_HOSTILE_KEEP=<folder> keeps each settings file as the program left it.
  if [ -n "${SORVANE_HOSTILE_KEEP:-}" ]; then
    mkdir -p "$SORVANE_HOSTILE_KEEP" && cp -r "$ini" "$SORVANE_HOSTILE_KEEP/win32-$name.ini"
  fi

  [ "$(LC_ALL=C ls -A "$app" | tr '\n' ' ')" = "KeyHook.dll Sorvane.exe Sorvane.ini " ] ||
    { detail="the folder holds: $(ls -A "$app" | tr '\n' ' ')"; return 1; }
  [ "$(stat -c %a "$ini")" = "$mode_before" ] ||
    { detail="mode $(stat -c %a "$ini"), was $mode_before"; return 1; }
  local why
  why=$(settings_verdict "$kind" "$ini" "$before" "$top" "$left" "$front") ||
    { detail="settings file: $why"; return 1; }
}

# The decoy KeyHook.dll in the folder the program is started from and in a folder on the search
# path. A search by name from the same place takes each of them: the placement would catch a
# search.
decoy_cwd=$work/cwd
decoy_path=$work/pathdir
decoy_wine_path="Z:${decoy_path//\//\\}"
setup_decoys() {
  rm -rf "$decoy_cwd" "$decoy_path"
  mkdir -p "$decoy_cwd" "$decoy_path"
  i686-w64-mingw32-gcc -shared -Wl,--kill-at -o "$decoy_cwd/KeyHook.dll" \
    "$HERE/decoy/decoy_win32.c" || { detail="decoy build"; return 1; }
  cp "$decoy_cwd/KeyHook.dll" "$decoy_path/"
  local seen
  seen=$(cd "$decoy_cwd" && driver load-library KeyHook.dll)
  [ -f "$decoy_cwd/KeyHook.dll.loaded" ] ||
    { detail="the current folder's decoy is not found by a search: $seen"; return 1; }
  seen=$(cd "$work" && WINEPATH=$decoy_wine_path driver load-library KeyHook.dll)
  [ -f "$decoy_path/KeyHook.dll.loaded" ] ||
    { detail="the search path's decoy is not found by a search: $seen"; return 1; }
  rm -f "$decoy_cwd"/*.loaded "$decoy_path"/*.loaded
}
markers() { find "$decoy_cwd" "$decoy_path" -name 'KeyHook.dll.*' -printf '%f '; }
start_among_decoys() {
  (cd "$decoy_cwd" && WINEPATH=$decoy_wine_path exec wine "$app/Sorvane.exe" >/dev/null 2>&1) &
  app_pid=$!
}
hook_settings() { printf '[FTimer]\r\nF2=600\r\nF5=600\r\n' >"$ini"; }

decoy_without_library() {
  setup_decoys || return 1
  fresh_app no-hook
  hook_settings
  start_among_decoys
  local text
  text=$(driver dismiss-box Sorvane) || { detail="warning box: $text"; return 1; }
  [[ $text == *KeyHook.dll* ]] || { detail="warning box text: $text"; return 1; }
  expect "window after the box" found driver wait-window || return 1
  expect "F2 while focused" restarted driver press F2 1 600 || return 1
  close_by close-box || return 1
  [ -z "$(markers)" ] || { detail="decoy markers: $(markers)"; return 1; }
}

decoy_with_library() {
  setup_decoys || return 1
  fresh_app
  hook_settings
  start_among_decoys
  expect "window" found driver wait-window || return 1
  expect "message box" none driver no-box || return 1
  expect "F5 elsewhere" "own window key-downs 1" driver key-elsewhere F5 || return 1
  expect "bar 4 after" 1-98 driver bar 4 1-98 || return 1
  close_by menu || return 1
  [ -z "$(markers)" ] || { detail="decoy markers: $(markers)"; return 1; }
}

# Keys other than F1..F12 pressed while the driver's window has the focus: the driver's window
# gets each of them once, and Sorvane nothing: no row changes, and no key message is posted to
# it. F5 afterwards shows that the hook still forwards its keys, with one posted message.
# The key messages (WM_KEYDOWN .. WM_SYSDEADCHAR) the program's process posted, one a line.
posted_keys() { grep -E 'NtUserPostMessage .* msg 10[0-9] ' "$work/msg.log" | sed 's/.* msg /msg /'; }

other_keys_not_forwarded() {
  fresh_app
  hook_settings
  # The program's own process traces the messages it posts, the hook's PostMessageW among them.
  (cd "$app" && WINEDEBUG=+msg exec wine "$app/Sorvane.exe" >/dev/null 2>"$work/msg.log") &
  app_pid=$!
  expect "window" found driver wait-window || return 1
  local keys=(A Z 1 Space Tab Enter Back Escape Left Delete Shift Control LWin F13 F24 Alt) k want=""
  for k in "${keys[@]}"; do want+=" $k:1"; done
  expect "other keys elsewhere" "own window key-downs$want" driver keys-elsewhere "${keys[@]}" ||
    return 1
  local row
  for row in $(seq 0 11); do
    expect "bar $row after the other keys" none driver bar "$row" || return 1
  done
  local posted
  posted=$(posted_keys)
  expect "F5 elsewhere" "own window key-downs 1" driver key-elsewhere F5 || return 1
  expect "bar 4 after F5" 1-98 driver bar 4 1-98 || return 1
  [ -z "$posted" ] || { detail="key messages posted after the other keys: $posted"; return 1; }
  posted=$(posted_keys)
  [[ $posted == "msg 100 (WM_KEYDOWN) wp 74 "* && $(wc -l <<<"$posted") = 1 ]] ||
    { detail="posted for F5: '$posted'"; return 1; }
  close_by menu
}

# The cases named on the command line, or in SORVANE_HOSTILE_CASES="name ...", or all.
wanted=${*:3}
[ -n "$wanted" ] || wanted=${SORVANE_HOSTILE_CASES:-}
selected() { [ -z "$wanted" ] || [[ " $wanted " == *" $1 "* ]]; }

start=$SECONDS
# Every other case closes by the menu, the others by the close box, whichever cases run.
closer=menu
while IFS=$'\t' read -r name kind front top left keys; do
  if selected "$name"; then
    run_case "$name" settings_case "$name" "$kind" "$front" "$top" "$left" "$keys" "$closer"
  fi
  if [ "$closer" = menu ]; then closer=close-box; else closer=menu; fi
done <"$FILES/cases.tsv"
for c in $hook_cases; do
  selected "$c" || continue
  run_case "$c" "$c"
done
echo "win32: $passed passed, $failed failed, $skipped skipped in $((SECONDS - start)) s"
if [ $((passed + failed + skipped)) -eq 0 ]; then
  echo "no case named $wanted"
  exit 2
fi
[ "$failed" -eq 0 ] || exit 1
[ "$passed" -gt 0 ] || exit 77
