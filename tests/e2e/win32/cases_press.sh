# `Sorvane.exe --press N` handing a key to the running window of the same executable, and its
# statuses. Sourced by case.sh.
# cases: press_restarts_row_of_running_window

# Runs Sorvane.exe from the program's folder (or the one given) with the arguments given: sets
# STATUS, OUT and ERR.
run_exe() {
  local folder=$1
  shift
  STATUS=0
  (cd "$folder" && wine "$folder/Sorvane.exe" "$@") >"$work/out" 2>"$work/err" || STATUS=$?
  OUT=$(tr -d '\r' <"$work/out") ERR=$(tr -d '\r' <"$work/err")
}

status_is() {
  [ "$STATUS" = "$1" ] || { detail="$2: status $STATUS, wanted $1 (out '$OUT', err '$ERR')"; return 1; }
}

# Whether a row shows its bar: "running" once any cyan shows (a restart a moment ago, whatever
# tick it has reached by the time a driver has started on a busy machine), or what it shows
# after some seconds of none.
bar_running() {
  local row=$1 state="" _
  for _ in $(seq 1 40); do
    state=$(driver bar "$row")
    [ "$state" != none ] && break
    sleep 0.25
  done
  if [[ $state =~ ^[0-9]+-[0-9]+$ ]]; then echo running; else echo "$state"; fi
}

press_restarts_row_of_running_window() {
  # Rows 1 and 3 run for ten minutes: a check that starts some seconds after its press on a busy
  # machine still finds them running.
  durations | sed 's/^F1=10$/F1=600/; s/^F3=30$/F3=600/' | prepare_app
  local usage="Usage: Sorvane.exe [--press N | --help | --version]"
  run_exe "$app" --press 3
  status_is 1 "no copy running" || return 1
  [ "$ERR" = "Sorvane.exe: no window of this program is open to take F3." ] ||
    { detail="no copy running: '$ERR'"; return 1; }
  local wrong
  for wrong in "--press" "--press 0" "--press 13" "--press x" "--settings-path" "/bogus"; do
    # shellcheck disable=SC2086 # the words are the arguments
    run_exe "$app" $wrong
    status_is 2 "$wrong" || return 1
    [ "$ERR" = "$usage" ] || { detail="$wrong: '$ERR'"; return 1; }
  done
  run_exe "$app" --version
  status_is 0 --version || return 1
  [[ $OUT =~ ^Sorvane\ [0-9]+\.[0-9]+$ ]] || { detail="--version: '$OUT'"; return 1; }
  run_exe "$app" --help
  status_is 0 --help || return 1

  start_app
  wait_painted || return 1
  expect "bar 2 before" none driver bar 2 || return 1
  run_exe "$app" --press 3
  status_is 0 "--press 3" || return 1
  expect "bar 2 after --press 3" running bar_running 2 || return 1
  expect "bar 0 untouched" none driver bar 0 || return 1
  # A copy of the executable in another folder is another program: no window of its own runs.
  mkdir -p "$work/other"
  cp "$exe" "$work/other/"
  run_exe "$work/other" --press 1
  status_is 1 "--press from another folder's copy" || return 1
  expect "bar 0 after the other copy's press" none driver bar 0 || return 1
  run_exe "$app" --press 1
  status_is 0 "--press 1" || return 1
  expect "bar 0 after --press 1" running bar_running 0
}
