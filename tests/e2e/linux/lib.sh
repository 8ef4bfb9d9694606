# Shared steps of the Linux end-to-end cases: a display of their own, the program in a folder
# of its own, and looks at what shows. Every wait polls with a timeout; every process started
# here is ended by its pid when the case ends, whether it passed or not.
set -euo pipefail
# The cases and the program run in one locale whatever the caller's: sorting, number formats and
# the toolkit's input handling all follow it.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE

: "${SORVANE_BIN_DIR:?where the built Sorvane and libKeyHook.so are}"
: "${XPROBE:?the built xprobe}"
: "${SORVANE_CAPTION:?the caption the built program gives its window}"

readonly TIMEOUT=30       # seconds for anything that should come at once
# The client area below the menu bar in device pixels at the display's DPI: the layout's
# 196 x 299 logical pixels, rounded up.
case ${SORVANE_E2E_DPI:-96} in
  96) readonly CLIENT_W=196 CLIENT_H=299 ;;
  120) readonly CLIENT_W=245 CLIENT_H=374 ;;
  144) readonly CLIENT_W=294 CLIENT_H=449 ;;
  192) readonly CLIENT_W=392 CLIENT_H=598 ;;
  *) echo "no client size known at ${SORVANE_E2E_DPI} DPI" >&2 && exit 2 ;;
esac
readonly CAPTION=$SORVANE_CAPTION

WORK=$(mktemp -d)
APP="$WORK/app"
INI="$APP/Sorvane.ini"
PIDS=()
APP_ENV=()  # variables the program alone starts with (NAME=value each)

# Every process below this shell now: what the case started and what those started in turn
# (a service the session bus activated for a window manager, say).
descendants() {
  local stat pid ppid rest parents=" $$ " found=1 all=()
  local -A seen=()
  while [ $found = 1 ]; do
    found=0
    for stat in /proc/[0-9]*/stat; do
      read -r pid rest 2>/dev/null <"$stat" || continue
      rest=${rest##*) }
      read -r _ ppid _ <<<"$rest"
      if [[ $parents == *" $ppid "* && -z ${seen[$pid]:-} ]]; then
        seen[$pid]=1 all+=("$pid") parents+="$pid " found=1
      fi
    done
  done
  echo "${all[@]}"
}

cleanup() {
  local i pid others
  # Taken first: a child whose parent ends is no longer found below this shell, and one left
  # running keeps the output CTest waits on open.
  others=$(descendants)
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null || true; done
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    # One that holds SIGTERM off (fluxbox, stopped early in its start) is killed outright.
    poll 10 ended "${PIDS[i]}" || kill -KILL "${PIDS[i]}" 2>/dev/null || true
    wait "${PIDS[i]}" 2>/dev/null || true
  done
  for pid in $others; do kill -KILL "$pid" 2>/dev/null || true; done
  if [ -n "${SORVANE_E2E_KEEP:-}" ]; then mkdir -p "$SORVANE_E2E_KEEP" && cp -r "$WORK"/. "$SORVANE_E2E_KEEP"/; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/app.log" ]; then sed 's/^/program: /' "$WORK/app.log" >&2; fi
  shot "failure" || true
  exit 1
}

# The process has ended: gone, or a child not yet waited for.
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# Repeats a command until it succeeds or the time is up.
poll() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}

probe() { "$XPROBE" "$@"; }

shot() { import -window root "$WORK/$1.png"; }

# The window manager is openbox unless SORVANE_E2E_WM names another: xfwm4, icewm, mutter,
# kwin_x11 or fluxbox. With SORVANE_E2E_DPI the display is a desktop at that DPI: the server's
# and Xft.dpi in its resources.
start_display() {
  local fifo="$WORK/display" wm=${SORVANE_E2E_WM:-openbox} dpi=()
  [ -z "${SORVANE_E2E_DPI:-}" ] || dpi=(-dpi "$SORVANE_E2E_DPI")
  Xvfb -displayfd 3 -nolisten tcp "${dpi[@]}" -screen 0 1280x1024x24 3>"$fifo" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  PIDS+=($XVFB_PID)
  # The number is complete once its line ends: :1 and :12 differ.
  poll $TIMEOUT bash -c "[ \$(wc -l <'$fifo') -ge 1 ]" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fifo")"
  export XDG_CACHE_HOME="$WORK/cache" XDG_CONFIG_HOME="$WORK/config"
  case $wm in
    openbox) openbox --sm-disable >"$WORK/wm.log" 2>&1 & ;;
    xfwm4)
      # Its settings come over a session bus of its own from a settings daemon started here, so
      # that the daemon is ended, and has written its file, before the case's folder goes. No
      # accessibility bus besides.
      start_session_bus
      local xfconfd
      xfconfd=$(compgen -G "/usr/lib/*/xfce4/xfconf/xfconfd" | sed -n 1p) && [ -n "$xfconfd" ] ||
        fail "no xfconfd"
      "$xfconfd" >"$WORK/xfconfd.log" 2>&1 &
      PIDS+=($!)
      poll $TIMEOUT bus_has_name org.xfce.Xfconf || fail "xfconfd did not start"
      NO_AT_BRIDGE=1 xfwm4 --compositor=off --sm-client-disable >"$WORK/wm.log" 2>&1 &
      ;;
    icewm) ICEWM_PRIVCFG="$WORK/icewm" icewm >"$WORK/wm.log" 2>&1 & ;;
    mutter | kwin_x11)
      # Both want a session bus and a runtime folder; kwin's settings (and a case's window
      # rules) come from XDG_CONFIG_HOME. kwin without compositing: what the cases look at is its
      # placement, and a compositor drawing through llvmpipe only slows the machine.
      start_session_bus
      export XDG_RUNTIME_DIR="$WORK/runtime"
      mkdir -p -m 700 "$XDG_RUNTIME_DIR"
      if [ "$wm" = mutter ]; then
        # It composites, through llvmpipe here: one thread of it, not one for each core.
        LP_NUM_THREADS=1 NO_AT_BRIDGE=1 mutter --x11 --replace --sm-disable >"$WORK/wm.log" 2>&1 &
      else
        NO_AT_BRIDGE=1 KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11 --replace >"$WORK/wm.log" 2>&1 &
      fi
      ;;
    # Its settings folder ~/.fluxbox made in the case's own folder.
    fluxbox) HOME="$WORK" fluxbox >"$WORK/wm.log" 2>&1 & ;;
    *) fail "no such window manager here: $wm" ;;
  esac
  PIDS+=($!)
  probe wait-wm $TIMEOUT || fail "$wm did not start: $(cat "$WORK/wm.log")"
  # Loaded once the window manager holds a connection: the server clears its resources when its
  # last client goes.
  if [ -n "${SORVANE_E2E_DPI:-}" ]; then
    printf 'Xft.dpi: %s\n' "$SORVANE_E2E_DPI" | xrdb -nocpp -merge
    [ "$(xrdb -query)" = "Xft.dpi:	$SORVANE_E2E_DPI" ] || fail "resources: $(xrdb -query)"
  fi
}

bus_has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -c "boolean true" >/dev/null
}

# A D-Bus session bus for this case alone, ended with it.
start_session_bus() {
  local address="$WORK/bus"
  dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$address" >"$WORK/bus.log" 2>&1 &
  PIDS+=($!)
  poll $TIMEOUT bash -c "[ \$(wc -l <'$address') -ge 1 ]" || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address")
}

# The program's folder: Sorvane and libKeyHook.so side by side, and the settings given.
install_app() {
  mkdir -p "$APP"
  cp "$SORVANE_BIN_DIR/Sorvane" "$SORVANE_BIN_DIR/libKeyHook.so" "$APP/"
  if [ $# -gt 0 ]; then printf '%s\n' "$@" >"$INI"; fi
}

# The program with the accessibility module beside it, its rows set to the case file's
# DURATIONS (F1 to F12).
install_a11y_app() {
  local settings=("[FTimer]") i
  for i in "${!DURATIONS[@]}"; do settings+=("F$((i + 1))=${DURATIONS[i]}"); done
  install_app "${settings[@]}"
  cp "$SORVANE_BIN_DIR/libSorvaneAtk.so" "$APP/"
}

# The accessibility bus as a desktop session starts it: the launcher on the session bus puts
# the bus's address on the root window.
start_a11y_bus() {
  start_session_bus
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/a11y.log" 2>&1 &
  A11Y_PID=$!
  PIDS+=($A11Y_PID)
  poll $TIMEOUT bash -c "grep -q 'unix:' <<<\"\$(xprop -root AT_SPI_BUS)\"" ||
    fail "no accessibility bus announced: $(cat "$WORK/a11y.log")"
}

# Starts the program and waits for its window: sets APP_PID and WID.
start_app() {
  (cd "$APP" && exec env "${APP_ENV[@]}" ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  WID=$(probe find "$CAPTION" $TIMEOUT) || fail "no window captioned $CAPTION" \
    "(program $(kill -0 $APP_PID 2>/dev/null && echo running || echo ended);" \
    "$(xwininfo -root -tree | grep "$CAPTION" | sed -n 1p |
      awk '{print $1}' | xargs -r -I{} xwininfo -id {} | grep -E "Map State|xwininfo"))"
  read_geometry
}

# CX CY CW CH: the client window; FX FY FW FH: its frame; MENU: the menu bar's height.
read_geometry() {
  read -r CX CY CW CH FX FY FW FH < <(probe geometry "$WID")
  MENU=$((CH - CLIENT_H))
}

frame_is() { read_geometry && [ "$FX $FY" = "$1 $2" ]; }

# The program has ended on its own, with this exit status.
wait_ended() {
  local want=$1 status=0
  poll $TIMEOUT bash -c "! kill -0 $APP_PID 2>/dev/null" || fail "the program did not end"
  wait "$APP_PID" || status=$?
  [ "$status" = "$want" ] || fail "exit status $status, wanted $want"
}

# The window has closed and the program has ended on its own, with this exit status.
wait_exit() {
  probe gone "$WID" $TIMEOUT || fail "the window did not close"
  wait_ended "$1"
}

# Top of row i's bar on the screen, and the pixel row inside its outline that no time text
# reaches (the time label begins 4 pixels lower).
bar_x() { echo $((CX + 88)); }
bar_probe_y() { echo $((CY + MENU + 8 + 24 * $1 + 2)); }

# The cyan pixels of a row's bar whose cover is c pixels wide: the flat outline takes the
# bar's first and last column, and the cover's own outline its last one.
cyan_for_cover() {
  local c=$1
  if [ "$c" -le 0 ]; then echo 98; elif [ "$c" -ge 100 ]; then echo 0; else echo $((99 - c)); fi
}

cyan_of_row() { probe cyan "$(bar_x)" "$(bar_probe_y "$1")" 100 | cut -d' ' -f1; }
wait_cyan() { probe wait-cyan "$(bar_x)" "$(bar_probe_y "$1")" 100 "$2" $TIMEOUT; }

# A logical length or edge at DPI $2 in device pixels, to the nearest, a half to the even one.
to_device() {
  local n=$(($1 * $2)) q r
  q=$((n / 96)) r=$((n % 96))
  if ((2 * r > 96 || (2 * r == 96 && q % 2 == 1))); then q=$((q + 1)); fi
  echo $q
}
# Where a one-pixel line of logical pixel $1 starts at DPI $2, and how thick it is.
line_start() { echo $(($1 * $2 / 96)); }
line_thickness() { if (($1 < 192)); then echo 1; else echo $(($1 / 96)); fi; }

ini_value() {
  awk -F= -v s="[$1]" -v k="$2" '
    /^\[/ { in_s = ($0 == s) ; next }
    in_s && $1 == k { sub(/^[^=]*=/, ""); print; found = 1; exit }
    END { if (!found) exit 1 }' "$INI"
}

net_wm_state() { xprop -id "$WID" _NET_WM_STATE; }
has_state() { grep -q "$1" <<<"$(net_wm_state)"; }
is_above() { has_state _NET_WM_STATE_ABOVE; }
not_above() { ! is_above; }
focus_is() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

# The one warning box at start-up: up before the window, with the focus; Return dismisses it and
# the window then opens with the focus (WID, geometry read). A command given runs while the box
# is up.
dismiss_start_warning() {
  local box
  box=$(probe find "Sorvane" $TIMEOUT) || fail "no warning box"
  shot warning
  probe find "$CAPTION" 0 >/dev/null && fail "the window showed before the warning was read"
  if [ $# -gt 0 ]; then "$@"; fi
  poll $TIMEOUT focus_is "$box" || fail "the warning box has no focus"
  xdotool key Return
  probe gone "$box" $TIMEOUT || fail "Return did not dismiss the warning"
  WID=$(probe find "$CAPTION" $TIMEOUT) || fail "no window after the warning"
  read_geometry
  poll $TIMEOUT focus_is "$WID" || fail "the window has no focus"
}

# Opens a window of another program that writes each key it gets to the file given ("<key>
# real" or "<key> sent"), and gives it the focus.
focus_other_window() {
  "$XPROBE" keywin "e2e other" "$1" &
  PIDS+=($!)
  local other
  other=$(probe find "e2e other" $TIMEOUT) || fail "no other window"
  xdotool windowactivate "$other"
  poll $TIMEOUT focus_is "$other" || fail "the other window did not get the focus"
}

# Opens the drop-down by clicking the menu bar's entry: sets PX PY PW PH of the drop-down.
open_menu() {
  xdotool mousemove $((CX + 20)) $((CY + MENU / 2)) click 1
  read -r PX PY PW PH < <(probe popup $TIMEOUT $((CY + MENU / 2))) || fail "the menu did not open"
}

# The drop-down's bands of drawn rows inside its border: sets BANDS (lines "top bottom share").
read_bands() {
  BANDS=$(probe bands $((PX + 4)) $((PY + 4)) $((PW - 8)) $((PH - 8)))
}

# Clicks the middle of the n-th band (1-based) of the open drop-down.
click_band() {
  local top bottom
  read -r top bottom _ < <(sed -n "${1}p" <<<"$BANDS")
  xdotool mousemove $((PX + PW / 2)) $((PY + 4 + (top + bottom) / 2)) click 1
}

# Asks the window manager for a state of the window as its window menu would (ask-state
# arguments), and waits until it has dealt with the request: a marker state asked for after it
# shows once the window manager has come that far (wm_caught_up).
ask_state() {
  probe ask-state "$WID" "$@"
  wm_caught_up
}

wm_caught_up() {
  local marker=_NET_WM_STATE_SKIP_PAGER
  # fluxbox has no pagers' state.
  grep -q "$marker\b" <<<"$(xprop -root _NET_SUPPORTED)" || marker=_NET_WM_STATE_SKIP_TASKBAR
  probe ask-state "$WID" add $marker
  poll $TIMEOUT has_state $marker || fail "the window manager took no state"
  probe ask-state "$WID" remove $marker
  poll $TIMEOUT bash -c "! grep -q $marker <<<\"\$(xprop -id $WID _NET_WM_STATE)\"" ||
    fail "the marker state stayed"
}

# The window as it should be: mapped, in no size state, its own size (CLIENT_W by FIXED_H, the
# height it showed with) with its frame at (x, y).
window_normal_at() {
  read_geometry || return 1
  [ "$FX $FY $CW $CH" = "$1 $2 $CLIENT_W $FIXED_H" ] || return 1
  grep -q "Map State: IsViewable" <<<"$(xwininfo -id "$WID")" || return 1
  ! grep -qE "_NET_WM_STATE_(FULLSCREEN|MAXIMIZED|HIDDEN)" <<<"$(net_wm_state)"
}
