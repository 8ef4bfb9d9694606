# Shared steps of the runs of the Windows build under Wine, sourced by win32/case.sh and
# hostile/win32.sh: the built files, the Wine environment, a display and a prefix of the run's
# own, the program in a fresh folder, starting and stopping it, and the checks of what the
# driver saw. win32_setup does the set-up; everything it starts is ended when the script exits.
. "$(dirname "${BASH_SOURCE[0]}")/../../wine/prefix.sh"

# declared_cases <file>...: the cases the case files declare in their lines "# cases: <case>..."
# and "# cases at <dpi>... dpi: <case>...", one line each: "<case>" at the system's scale,
# "<case> <dpi>" at a DPI. CMake reads the same lines (tests/e2e/Cases.cmake).
declared_cases() {
  awk '/^# cases( at [0-9 ]+ dpi)?: / {
    head = substr($0, 1, index($0, ": ") - 1)
    dpis = ""
    if (head ~ / at /) { dpis = head; sub(/^# cases at /, "", dpis); sub(/ dpi$/, "", dpis) }
    n = split(substr($0, index($0, ": ") + 2), names, " ")
    m = split(dpis, scale, " ")
    for (i = 1; i <= n; i++)
      if (m == 0) print names[i]; else for (j = 1; j <= m; j++) print names[i], scale[j]
  }' "$@"
}

xvfb_pid=""
app_pid=""
# The locale the program was started in (LANG=... LC_ALL=...), which the driver runs in too: Wine
# picks the face a font name stands for by the process's ANSI code page and the fonts installed,
# so the driver draws the texts it expects in the program's own face only in the program's locale.
app_locale=()
# The command that runs a Wine command as another user; empty for the user running the script.
as=()
# A run's own clean-up, done before the display goes away (the caller may define it again).
on_cleanup() { :; }

# win32_setup <win32-build-dir> <run name> [<dpi>]: checks the built files and makes the run's
# folder, display and prefix (a copy of the template, tests/wine/prefix.sh, at the display scale
# given, whose server runs until the end); sets build, exe, dll, work, app, ini, template.
win32_setup() {
  build=$(cd "$1" && pwd)
  exe=$build/platform/win32/Sorvane.exe
  dll=$build/keyhook/win32/KeyHook.dll
  local driver_exe=$build/tests/e2e/win32/sorvane_e2e_driver.exe f
  for f in "$exe" "$dll" "$driver_exe"; do
    [ -f "$f" ] || { echo "missing $f (build the win32 preset first)" >&2; exit 2; }
  done

  template=$(wine_template) || { echo "no template Wine prefix" >&2; exit 2; }
  work=$(mktemp -d "/tmp/sorvane-$2.XXXXXX")
  app=$work/app
  ini=$app/Sorvane.ini
  export WINEPREFIX=$work/prefix
  wine_environment
  trap cleanup EXIT
  trap 'exit 130' INT TERM

  start_display || { echo "Xvfb did not start" >&2; exit 2; }
  wine_copy "$template" "$WINEPREFIX" || { echo "the Wine prefix could not be copied" >&2; exit 2; }
  if [ -n "${3:-}" ]; then
    wine_set_dpi "$WINEPREFIX" "$3" || { echo "the prefix's DPI could not be set" >&2; exit 2; }
  fi
  wine_start || { echo "the Wine prefix could not be started" >&2; exit 2; }
  cp "$driver_exe" "$work/driver.exe"
}

# Wine runs as root, or where file modes must mean what they say as nobody in a prefix of
# nobody's own: then $as is the command that runs a Wine command as nobody (as=("${as_nobody[@]}")).
nobody_ready=""
# Sets up nobody's prefix the first time it is asked for; fails when that is not possible. Sets
# nobody_home, as_nobody.
nobody_prefix() {
  nobody_home=$work/nobody
  as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups
    env HOME="$nobody_home" WINEPREFIX="$nobody_home/prefix" XDG_RUNTIME_DIR=)
  [ -z "$nobody_ready" ] || return "$nobody_ready"
  nobody_ready=1
  id nobody >/dev/null 2>&1 && xhost +si:localuser:nobody >/dev/null 2>&1 || return 1
  chmod 0755 "$work"
  chmod -R a+rX "$work/driver.exe"
  mkdir -p "$nobody_home" && chown nobody:nogroup "$nobody_home" &&
    wine_copy_for nobody "$template" "$nobody_home/prefix" || return 1
  wine_start "${as_nobody[@]}" || return 1
  nobody_ready=0
}

cleanup() {
  stop_app
  # Before any change of mode in the prefix: Wine finds the server's folder through the file
  # "wineserver" in the prefix only while the file's mode is the one it gave it.
  if [ -d "$WINEPREFIX" ]; then wine_stop; fi
  if [ -n "$nobody_ready" ] && [ -d "$nobody_home/prefix" ]; then
    wine_stop --prefix "$nobody_home/prefix" "${as_nobody[@]}"
  fi
  on_cleanup
  chmod -R u+rwX "$work" 2>/dev/null
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  # The server may still be saving the prefix's registry as it goes.
  for _ in $(seq 1 50); do rm -rf "$work" 2>/dev/null && break; sleep 0.1; done
}

# A display of our own; Xvfb names its number once it listens, and the number is complete once
# its line ends (:1 and :12 differ).
start_display() {
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local _
  for _ in $(seq 1 300); do
    [ "$(wc -l <"$work/display")" -ge 1 ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(wc -l <"$work/display")" -ge 1 ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}

driver() {
  "${as[@]}" env "${app_locale[@]}" wine "$work/driver.exe" "$@" 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# The program in a fresh folder of its own, with the hook unless told otherwise.
fresh_app() {
  chmod -R u+rwX "$app" 2>/dev/null
  rm -rf "$app"
  mkdir -p "$app"
  cp "$exe" "$app/"
  [ "${1:-}" = no-hook ] || cp "$dll" "$app/"
}

# Starts the program from a folder (its own unless given).
start_app() {
  app_locale=("LANG=$LANG" "LC_ALL=${LC_ALL-}")
  (cd "${1:-$app}" && exec "${as[@]}" wine "$app/Sorvane.exe" >/dev/null 2>&1) &
  app_pid=$!
}

stop_app() {
  [ -n "$app_pid" ] || { app_locale=(); return 0; }
  if kill -0 "$app_pid" 2>/dev/null; then
    driver terminate >/dev/null
    for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    # The wine script's child is the program's own process.
    for child in $(ps -o pid= --ppid "$app_pid"); do kill "$child" 2>/dev/null; done
    kill "$app_pid" 2>/dev/null
  fi
  wait "$app_pid" 2>/dev/null
  app_pid=""
  app_locale=()
}

# Waits for the program's process to end by itself.
wait_app_exit() {
  for _ in $(seq 1 200); do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" 2>/dev/null; app_pid=""; return 0; }
    sleep 0.1
  done
  return 1
}

ini_value() { tr -d '\r' <"$ini" | sed -n "/^\[$1\]/,/^\[/p" | grep "^$2=" | sed -n 1p; }

detail=""
# expect <what> <wanted> <command...>: runs a driver command and compares its output.
expect() {
  local what=$1 wanted=$2 seen
  shift 2
  seen=$("$@")
  if [ "$seen" != "$wanted" ]; then
    detail="$what: got '$seen', wanted '$wanted'"
    return 1
  fi
}

close_by() {
  case $1 in
    menu) expect "pick 閉じる" picked driver pick 2 ;;
    close-box) expect "close box" clicked driver close-box ;;
    alt-f4) expect "Alt+F4" pressed driver key Alt+F4 ;;
    session-end) expect "log-off" ended driver end-session ;;
  esac || return 1
  wait_app_exit || { detail="the program did not end after closing by $1"; return 1; }
}

passed=0
failed=0
skipped=0
# Put before each case's name in its line ("PASS <prefix><name>").
case_prefix=""
# run_case <name> <command...>: runs one case with stdin closed and prints its line: PASS, FAIL
# with $detail, or SKIP with $detail when the command returned 77. The program is stopped after.
run_case() {
  local name=$1 rc
  shift
  detail=""
  "$@" </dev/null
  rc=$?
  case $rc in
    0) echo "PASS $case_prefix$name"; passed=$((passed + 1)) ;;
    77) echo "SKIP $case_prefix$name: $detail"; skipped=$((skipped + 1)) ;;
    *) echo "FAIL $case_prefix$name: $detail"; failed=$((failed + 1)) ;;
  esac
  stop_app
  as=()
}
