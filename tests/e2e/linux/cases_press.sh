# `Sorvane --press N` against the running window: each key, the statuses, the socket's guard,
# and clients that misbehave. Sourced by run_case.sh.
# cases: press_rows press_statuses press_two_folders press_strangers press_burst

# Each case's own runtime folder, as a desktop session gives one, for the window and its senders.
use_runtime_folder() {
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# The program's socket once the window listens there: sets SOCKET.
wait_socket() {
  poll $TIMEOUT bash -c "compgen -G '$XDG_RUNTIME_DIR/sorvane-*.sock' >/dev/null" ||
    fail "no socket in $XDG_RUNTIME_DIR: $(ls -la "$XDG_RUNTIME_DIR")"
  SOCKET=$(compgen -G "$XDG_RUNTIME_DIR/sorvane-*.sock")
}

# The number of windows captioned as the program's.
windows_shown() {
  local tree
  tree=$(xwininfo -root -tree)
  grep -c "\"$CAPTION\"" <<<"$tree" || true
}

# Runs a command, keeping its status in STATUS and its output in OUT and ERR.
run_as() {
  STATUS=0
  "$@" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
  OUT=$(cat "$WORK/out") ERR=$(cat "$WORK/err")
}

expect_status() {
  [ "$STATUS" = "$1" ] || fail "$2: status $STATUS, wanted $1 (stdout: $OUT; stderr: $ERR)"
}

# Starts the program in the folder given beside the window WID, and moves its window away from
# the first so that each shows whole: sets SECOND_PID and SECOND_WID.
start_second() {
  (cd "$1" && exec ./Sorvane) >"$WORK/second.log" 2>&1 &
  SECOND_PID=$!
  PIDS+=($SECOND_PID)
  poll $TIMEOUT bash -c "[ \$(xwininfo -root -tree | grep -c '\"$CAPTION\"') = 2 ]" ||
    fail "the second copy shows no window"
  SECOND_WID=$(xwininfo -root -tree | grep "\"$CAPTION\"" | awk '{print $1}' |
    grep -vx "$(printf '0x%x' "$WID")") || fail "no second window"
  SECOND_WID=$((SECOND_WID))
  xdotool windowmove "$SECOND_WID" 700 500
  poll $TIMEOUT bash -c "read -r _ _ _ _ x _ <<<\"\$('$XPROBE' geometry $SECOND_WID)\"; [ \"\$x\" -ge 600 ]" ||
    fail "the second window did not move"
}

# Rows so long that a tick takes no pixel off a full bar: a row shows full once pressed.
long_rows() {
  local n durations=()
  for n in $(seq 1 12); do durations+=("F$n=32767"); done
  install_app "[FTimer]" "${durations[@]}"
}

# Every N from 1 to 12 restarts its own row, and only that one, in the one window there is; with
# no hook library, which a key handed over does not need, and while start-up's warning of it is
# up as well (the rows are then filled afresh once it is read, as after a key).
case_press_rows() {
  use_runtime_folder
  long_rows
  rm "$APP/libKeyHook.so"
  (cd "$APP" && exec ./Sorvane) >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  press_during_warning() {
    wait_socket
    run_as "$APP/Sorvane" --press 1
    expect_status 0 "--press during the start-up warning"
  }
  dismiss_start_warning press_during_warning
  local n row
  for n in $(seq 1 12); do
    run_as "$APP/Sorvane" --press "$n"
    expect_status 0 "--press $n"
    [ -z "$OUT$ERR" ] || fail "--press $n printed: $OUT$ERR"
    wait_cyan $((n - 1)) 98 || fail "--press $n: row $n not restarted"
    for ((row = n; row < 12; row++)); do
      [ "$(cyan_of_row $row)" = 0 ] || fail "--press $n restarted row $((row + 1)) as well"
    done
  done
  [ "$(windows_shown)" = 1 ] || fail "$(windows_shown) windows after the presses"
  kill -0 "$APP_PID" || fail "the window ended"
}

# The statuses: no copy running (1, one line), a wrong argument (2, the usage line), help and
# version (0); none opens a window. A socket left by a copy that crashed does not keep the
# next from listening, and a second copy started meanwhile leaves the first the listener.
case_press_statuses() {
  use_runtime_folder
  long_rows
  local usage="Usage: Sorvane [--press N | --settings-path | --help | --version]"
  run_as "$APP/Sorvane" --press 3
  expect_status 1 "--press with no copy running"
  [ "$(wc -l <"$WORK/err")" = 1 ] && [ -z "$OUT" ] || fail "no copy running: $OUT / $ERR"
  [ "$ERR" = "Sorvane: no window of this program is open to take F3." ] || fail "no copy: $ERR"
  local wrong
  for wrong in "--press" "--press 0" "--press 13" "--press x" "--press 3 4" "--bogus" "3"; do
    # shellcheck disable=SC2086 # the words are the arguments
    run_as "$APP/Sorvane" $wrong
    expect_status 2 "$wrong"
    [ "$ERR" = "$usage" ] && [ -z "$OUT" ] || fail "$wrong: $OUT / $ERR"
  done
  run_as "$APP/Sorvane" --help
  expect_status 0 --help
  [ "$(sed -n 1p <<<"$OUT")" = "$usage" ] || fail "--help: $OUT"
  run_as "$APP/Sorvane" --version
  expect_status 0 --version
  [[ $OUT =~ ^Sorvane\ [0-9]+\.[0-9]+$ ]] || fail "--version: $OUT"
  [ "$(windows_shown)" = 0 ] || fail "a window opened for the options"

  start_app
  wait_socket
  local first=$APP_PID first_wid=$WID
  # A second copy of the same executable opens its own window, as it always has, and the
  # presses still go to the first.
  local second second_wid
  start_second "$APP"
  second=$SECOND_PID second_wid=$SECOND_WID
  run_as "$APP/Sorvane" --press 4
  expect_status 0 "--press with two copies"
  WID=$first_wid read_geometry
  wait_cyan 3 98 || fail "the first copy did not take the press"
  WID=$second_wid read_geometry
  [ "$(cyan_of_row 3)" = 0 ] || fail "the second copy took the press too"
  # The first closes (its socket goes with it): the second never listened.
  kill -TERM "$first"
  probe gone "$first_wid" $TIMEOUT || fail "the first copy did not close"
  run_as "$APP/Sorvane" --press 5
  expect_status 1 "--press once the listening copy has gone"
  kill -TERM "$second"
  probe gone "$second_wid" $TIMEOUT || fail "the second copy did not close"
  [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "left behind: $(ls -A "$XDG_RUNTIME_DIR")"

  # A crash leaves the socket file behind: the next copy listens all the same.
  start_app
  wait_socket
  kill -KILL "$APP_PID"
  probe gone "$WID" $TIMEOUT || fail "the killed copy's window stayed"
  [ -S "$SOCKET" ] || fail "no socket left by the killed copy"
  run_as "$APP/Sorvane" --press 6
  expect_status 1 "--press to a crashed copy's socket"
  start_app
  wait_socket
  run_as "$APP/Sorvane" --press 6
  expect_status 0 "--press to the copy after a crash"
  wait_cyan 5 98 || fail "the new copy did not take the press"
}

# Two copies in two folders, each with its settings file: each one's --press reaches its own.
case_press_two_folders() {
  use_runtime_folder
  long_rows
  mkdir "$WORK/app2"
  cp "$APP/Sorvane" "$APP/libKeyHook.so" "$APP/Sorvane.ini" "$WORK/app2/"
  start_app
  wait_socket
  local first_wid=$WID
  start_second "$WORK/app2"
  poll $TIMEOUT bash -c "[ \$(compgen -G '$XDG_RUNTIME_DIR/sorvane-*.sock' | wc -l) = 2 ]" ||
    fail "not two sockets: $(ls "$XDG_RUNTIME_DIR")"
  run_as "$APP/Sorvane" --press 2
  expect_status 0 "--press 2 from the first folder"
  run_as "$WORK/app2/Sorvane" --press 3
  expect_status 0 "--press 3 from the second folder"
  WID=$first_wid read_geometry
  wait_cyan 1 98 || fail "the first copy did not take its press"
  [ "$(cyan_of_row 2)" = 0 ] || fail "the first copy took the second's press"
  WID=$SECOND_WID read_geometry
  wait_cyan 2 98 || fail "the second copy did not take its press"
  [ "$(cyan_of_row 1)" = 0 ] || fail "the second copy took the first's press"
}

# The socket and its folder are this user's alone, and a client of another user is refused even
# where the folder lets it through.
case_press_strangers() {
  use_runtime_folder
  long_rows
  # The executable must be reachable for the other user at the same path.
  chmod 755 "$WORK" "$APP"
  start_app
  wait_socket
  [ "$(stat -c %a "$SOCKET")" = 600 ] || fail "socket mode $(stat -c %a "$SOCKET")"
  [ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || fail "folder mode"
  local as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  # Another user's copy takes no folder but its own.
  local mode
  for mode in 700 777; do
    chmod $mode "$XDG_RUNTIME_DIR"
    run_as "${as_nobody[@]}" env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" "$APP/Sorvane" --press 2
    [ "$STATUS" = 1 ] && grep -q "not a folder of this user's" <<<"$ERR" ||
      fail "nobody's copy took the folder as its own (mode $mode): $STATUS $ERR"
  done
  # Let through by the folder and the socket: the window reads nothing from another user.
  chmod 777 "$SOCKET"
  python3 - "$SOCKET" <<'PY' 2>"$WORK/err" || fail "nobody could not reach the socket: $(cat "$WORK/err")"
import os, socket, sys
os.setgid(65534); os.setuid(65534)
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
try:
    s.sendall(b"press 2\n")
except (BrokenPipeError, ConnectionResetError):
    pass  # the window may have let the stranger go before it wrote
s.close()
PY
  chmod 700 "$XDG_RUNTIME_DIR"
  # Presses are taken in the order they come: once row 3 has restarted, the stranger's was read.
  run_as "$APP/Sorvane" --press 3
  expect_status 0 "--press after the stranger"
  wait_cyan 2 98 || fail "row 3 not restarted"
  [ "$(cyan_of_row 1)" = 0 ] || fail "another user's press restarted row 2"
}

# Clients that connect and send nothing, garbage, a line too long, and 1,000 presses in a burst
# (one connection each, and all on one) while row 1 runs: its ticks stay on their second and
# the window still takes presses after.
case_press_burst() {
  use_runtime_folder
  install_app "[FTimer]" "F1=100" "F2=32767" "F3=32767" "F4=3"
  start_app
  wait_socket
  "$APP/Sorvane" --press 1
  wait_cyan 0 98 || fail "row 1 not restarted"
  burst() {
    python3 - "$SOCKET" <<'PY' || fail "the burst could not be sent"
import random, socket, sys, time
path = sys.argv[1]
random.seed(7)
def connect():
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    return s
silent = [connect() for _ in range(20)]          # more than the window keeps
garbage = connect()
garbage.sendall(bytes(random.randrange(256) for _ in range(4096)))
long_line = connect()
long_line.sendall(b"press " + b"2" * 10000)
for i in range(1000):
    s = connect()
    s.sendall(b"press %d\n" % (2 + i % 2))
    s.close()
flood = connect()
flood.sendall(b"".join(b"press %d\n" % (2 + i % 2) for i in range(1000)))
flood.close()
time.sleep(2)
for s in silent + [garbage, long_line]:
    s.close()
PY
  }
  record_ticks 8 burst
  local late
  late=$(ticks_on_grid <<<"$TICKS") || fail "ticks off their second during the burst: $late ($TICKS)"
  echo "ms late per tick during the burst: $late"
  run_as "$APP/Sorvane" --press 4
  expect_status 0 "--press after the burst"
  wait_cyan 3 98 || fail "row 4 not restarted after the burst"
  wait_cyan 3 0 || fail "row 4 did not run down after the burst"
  kill -0 "$APP_PID" || fail "the window ended"
}
