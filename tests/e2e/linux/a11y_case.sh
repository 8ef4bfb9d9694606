#!/usr/bin/env bash
# Runs one end-to-end case of the Linux program on the accessibility bus: a11y_case.sh <case>.
# Each case has its display, its session bus and its accessibility bus.
# cases: a11y_tree a11y_tree_japanese a11y_events a11y_events_pressed a11y_no_bus a11y_silent_bus a11y_bus_gone
# cases: a11y_bus_stalls_at_auth a11y_bus_stalls_at_registration a11y_late_bus
# cases: a11y_bus_stalls_at_embed a11y_bus_stalls_with_a_reader a11y_bus_stops_reading
# cases: a11y_registry_stopped
source "$(dirname "$0")/lib.sh"

readonly WALKER="$(dirname "$0")/atspi_walker.py"
# Every row's duration, F1 to F12.
readonly DURATIONS=(2 8 30 45 60 90 120 180 240 300 600 900)

walker() { /usr/bin/python3 "$WALKER" "$@" || fail "walker $1"; }

# The tree a screen reader reads, the in-front switch's check mark, and the events.
case_a11y_tree() {
  install_a11y_app
  start_a11y_bus
  start_app
  walker tree "$CAPTION" "${DURATIONS[@]}"
  grep -q libSorvaneAtk "/proc/$APP_PID/maps" || fail "the module was not loaded"
  open_menu
  read_bands
  click_band 1
  poll $TIMEOUT is_above || fail "not in front after the switch"
  walker checked 1
  open_menu
  read_bands
  click_band 1
  poll $TIMEOUT not_above || fail "still in front after switching back"
  walker checked 0
}

# A desktop in Japanese: the rows and the notification of a zero are named in Japanese, and say
# so in their locale; the menu is as ever, the caption English. The locale is installed with the
# test's dependencies.
case_a11y_tree_japanese() {
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WALKER_ROWS_IN=ja
  install_a11y_app
  start_a11y_bus
  start_app
  walker tree "$CAPTION" "${DURATIONS[@]}"
  walker zero
}

case_a11y_events() {
  install_a11y_app
  start_a11y_bus
  start_app
  walker events
  probe close "$WID"
  wait_exit 0
}

# A screen reader hears a key handed over by `--press` as it hears the key.
case_a11y_events_pressed() {
  install_a11y_app
  start_a11y_bus
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  start_app
  poll $TIMEOUT bash -c "compgen -G '$XDG_RUNTIME_DIR/sorvane-*.sock' >/dev/null" || fail "no socket"
  WALKER_PRESS="$APP/Sorvane" walker events
}

# A bus that answers up to a step of the connection (fake_bus.py names them) and then says no
# more; CALLS is the file of the calls it has read.
start_stalling_bus() {
  local socket="$WORK/stalling.sock"
  CALLS="$WORK/calls"
  /usr/bin/python3 "$(dirname "$0")/fake_bus.py" "$socket" "$1" "$CALLS" &
  PIDS+=($!)
  poll $TIMEOUT test -S "$socket" || fail "no stalling bus"
  STALLING="unix:path=$socket"
}

# The window opens, counts and closes as ever, whatever the buses do.
window_works() {
  xdotool key F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  xdotool key F2
  wait_cyan 1 98 || fail "F2 did not restart row 1"
  poll $TIMEOUT bash -c "[ \"\$('$XPROBE' cyan $(bar_x) $(bar_probe_y 0) 100 | cut -d' ' -f1)\" = 0 ]" ||
    fail "row 0 did not count down"
  probe close "$WID"
  wait_exit 0
}

# As window_works, and the close saved where the window was, 15 twips to the pixel.
window_works_and_saves() {
  local top=$((FY * 15)) left=$((FX * 15))
  window_works
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$top,$left" ] ||
    fail "saved: $(cat "$INI")"
}

# The program's fullest write queue on a socket, in bytes, as ss counts it.
send_queue() {
  ss -xp | awk -v p="pid=$APP_PID," 'index($0, p) && $4 > m { m = $4 } END { print m + 0 }'
}

# Keys the window gets until the bridge's connection has as much waiting to be written as its
# socket buffer holds.
fill_socket_buffer() {
  local full
  full=$(cat /proc/sys/net/core/wmem_default)
  keys_then_full() {
    xdotool key --delay 0 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4
    [ "$(send_queue)" -ge "$full" ]
  }
  poll $TIMEOUT keys_then_full || fail "the socket buffer did not fill: $(send_queue) of $full"
}

# The module and GLib stay out of a program that has found no bus to speak to.
module_not_loaded() {
  if grep -qE "libSorvaneAtk|libglib" "/proc/$APP_PID/maps"; then fail "accessibility loaded"; fi
}

# No session bus and no accessibility bus at all.
case_a11y_no_bus() {
  install_a11y_app
  APP_ENV=(-u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS)
  start_app
  module_not_loaded
  window_works
}

# A session bus and an accessibility bus that both accept and never answer.
case_a11y_silent_bus() {
  install_a11y_app
  start_stalling_bus connect
  APP_ENV=("DBUS_SESSION_BUS_ADDRESS=$STALLING" "AT_SPI_BUS_ADDRESS=$STALLING")
  start_app
  module_not_loaded
  window_works
}

# An accessibility bus that answers the authentication and never the registration, which the
# bridge would wait on for good.
case_a11y_bus_stalls_at_auth() {
  install_a11y_app
  start_stalling_bus auth
  APP_ENV=("AT_SPI_BUS_ADDRESS=$STALLING")
  start_app
  module_not_loaded
  window_works
}

# One that registers the program and answers nothing after: the bridge starts, and its calls
# to the registry go unanswered.
case_a11y_bus_stalls_at_registration() {
  install_a11y_app
  start_stalling_bus hello
  APP_ENV=("AT_SPI_BUS_ADDRESS=$STALLING")
  start_app
  poll $TIMEOUT grep -q libSorvaneAtk "/proc/$APP_PID/maps" || fail "the module was not loaded"
  window_works
}

# Buses that register the program and stall later. The bridge then knows of no screen reader
# when the listener queries go unanswered (embed); when they name one it hands each key to it
# and would hold the window half a second for the press and again for the release (a burst of
# keys held it for many seconds); and a bus that stops reading leaves every write queued.
stalled_after_registration() {
  install_a11y_app
  start_stalling_bus "$1"
  APP_ENV=("AT_SPI_BUS_ADDRESS=$STALLING")
  start_app
  poll $TIMEOUT grep -qs GetDeviceEventListeners "$CALLS" || fail "no listener queries"
  if [ "$1" != embed ]; then
    # The bridge hands keys on once it has heard of the screen reader.
    key_handed() {
      xdotool key F3
      grep -qs NotifyListenersSync "$CALLS"
    }
    poll $TIMEOUT key_handed || fail "no key handed to the screen reader"
    xdotool key --delay 0 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 \
      F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4
  fi
  if [ "$1" = deaf ]; then fill_socket_buffer; fi
  window_works_and_saves
}

case_a11y_bus_stalls_at_embed() { stalled_after_registration embed; }
case_a11y_bus_stalls_with_a_reader() { stalled_after_registration listened; }
case_a11y_bus_stops_reading() { stalled_after_registration deaf; }

# The registry this case's accessibility bus started, found by its bus (it outlives its parent).
own_registry() {
  local address pid
  address=$(xprop -root AT_SPI_BUS | sed -n 's/^[^"]*"\(.*\)"$/\1/p')
  for pid in $(pgrep -x at-spi2-registr); do
    if grep -qzxF "DBUS_STARTER_ADDRESS=$address" "/proc/$pid/environ" 2>/dev/null; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

# The real registry stops answering (stopped by a signal) while a screen reader listens: the
# keys the bridge hands it go unanswered.
case_a11y_registry_stopped() {
  install_a11y_app
  start_a11y_bus
  start_app
  walker tree "$CAPTION" "${DURATIONS[@]}"
  /usr/bin/python3 "$WALKER" listen >"$WORK/heard" 2>&1 &
  PIDS+=($!)
  poll $TIMEOUT grep -q listening "$WORK/heard" || fail "no listener: $(cat "$WORK/heard")"
  # The bridge tells the screen reader of a restart once it knows of it.
  restart_heard() {
    xdotool key F3
    grep -q "focused row 2" "$WORK/heard"
  }
  poll $TIMEOUT restart_heard || fail "no restart heard: $(cat "$WORK/heard")"
  local registry
  registry=$(own_registry) || fail "no registry of this bus: $(xprop -root AT_SPI_BUS)"
  kill -STOP "$registry"
  xdotool key --delay 0 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 \
    F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4 F3 F4
  window_works_and_saves
  kill -CONT "$registry"
}

# The accessibility bus goes away while the program runs: it goes on counting.
case_a11y_bus_gone() {
  install_a11y_app
  start_a11y_bus
  start_app
  walker tree "$CAPTION" "${DURATIONS[@]}"
  local daemon
  daemon=$(pgrep -P "$A11Y_PID" dbus-daemon) || fail "no accessibility bus daemon"
  kill "$daemon" "$A11Y_PID"
  poll $TIMEOUT bash -c "! kill -0 $daemon 2>/dev/null" || fail "the bus did not go"
  window_works
}

# The accessibility bus starts after the program: the program hears of it on the root window.
case_a11y_late_bus() {
  install_a11y_app
  start_session_bus
  APP_ENV=(-u AT_SPI_BUS_ADDRESS)
  start_app
  module_not_loaded
  start_a11y_bus
  walker tree "$CAPTION" "${DURATIONS[@]}"
  window_works
}

[ $# = 1 ] && declare -F "case_$1" >/dev/null || { echo "usage: $0 <case>" >&2; exit 2; }
start_display
"case_$1"
echo "PASS: $1"
