#!/usr/bin/env bash
# End-to-end tests of the Windows build under Wine: the real Sorvane.exe and KeyHook.dll in a
# fresh Wine prefix on a private Xvfb display, driven by real key presses and mouse clicks.
# Usage: tests/e2e/win32/run.sh <build-dir> [--screenshot <file.png>]
# SORVANE_E2E_CASES="name ..." runs only the cases named (see cases.sh).
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 <build-dir> [--screenshot <file.png>]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
screenshot=""
if [ "${2:-}" = "--screenshot" ]; then screenshot=$(realpath -m "${3:?}"); fi

exe=$build/platform/win32/Sorvane.exe
dll=$build/keyhook/win32/KeyHook.dll
driver_exe=$build/tests/e2e/win32/sorvane_e2e_driver.exe
for f in "$exe" "$dll" "$driver_exe"; do
  [ -f "$f" ] || { echo "missing $f (build the win32 preset first)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/sorvane-e2e-win32.XXXXXX)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
xvfb_pid=""
app_pid=""

cleanup() {
  stop_app
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display of our own: the first free number from :90 on.
for n in $(seq 90 120); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    xdpyinfo -display ":$n" >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if xdpyinfo -display ":$n" >/dev/null 2>&1; then export DISPLAY=":$n"; break; fi
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "no free X display" >&2; exit 2; }

# One prefix for the whole run. Without a window manager, Wine draws the frames itself
# (caption, close box), as Windows does; a crash ends the program instead of waiting on a dialog.
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w

app=$work/app
cp "$driver_exe" "$work/driver.exe"
driver() { wine "$work/driver.exe" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# A fresh program folder: the executable, the hook unless told otherwise, and the settings given
# on stdin (none with "-").
prepare_app() {
  rm -rf "$app"
  mkdir -p "$app"
  cp "$exe" "$app/"
  [ "${1:-}" = "no-hook" ] || cp "$dll" "$app/"
  if [ "${2:-}" != "no-settings" ]; then sed 's/$/\r/' >"$app/Sorvane.ini"; fi
}
start_app() {
  (cd "$app" && exec wine Sorvane.exe >/dev/null 2>&1) &
  app_pid=$!
}
stop_app() {
  [ -n "$app_pid" ] || return 0
  if kill -0 "$app_pid" 2>/dev/null; then
    driver terminate >/dev/null
    for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    # The wine script's child is the program's own process.
    for child in $(ps -o pid= --ppid "$app_pid"); do kill "$child" 2>/dev/null; done
    kill "$app_pid" 2>/dev/null
  fi
  wait "$app_pid" 2>/dev/null
  app_pid=""
}
# Waits for the program's process to end by itself.
wait_app_exit() {
  for _ in $(seq 1 200); do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" 2>/dev/null; app_pid=""; return 0; }
    sleep 0.1
  done
  return 1
}
ini_value() { tr -d '\r' <"$app/Sorvane.ini" | sed -n "/^\[$1\]/,/^\[/p" | grep -m1 "^$2=" || true; }

passed=0
failed=0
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
run_case() {
  local name=$1
  detail=""
  if "$name"; then
    passed=$((passed + 1))
    echo "PASS $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name: $detail"
  fi
  stop_app
}

durations() {
  cat <<'EOF'
[FTimer]
F1=10
F2=600
F3=30
F4=4
F5=600
F6=90
F7=3min
F8=0180
F9=abc
F10=600
F11=600
F12=1.5
EOF
}

. "$(dirname "$0")/cases.sh"

for c in ${SORVANE_E2E_CASES:-$cases}; do run_case "$c"; done
echo "win32-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
