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

press_restarts_row_of_running_window() {
  # Row 1 given 30 s: the last check may start some seconds after its press on a busy machine.
  durations | sed 's/^F1=10$/F1=30/' | prepare_app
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
  expect "bar 2 after --press 3" 1-98 driver bar 2 1-98 || return 1
  expect "bar 0 untouched" none driver bar 0 || return 1
  # A copy of the executable in another folder is another program: no window of its own runs.
  mkdir -p "$work/other"
  cp "$exe" "$work/other/"
  run_exe "$work/other" --press 1
  status_is 1 "--press from another folder's copy" || return 1
  expect "bar 0 after the other copy's press" none driver bar 0 || return 1
  run_exe "$app" --press 1
  status_is 0 "--press 1" || return 1
  expect "bar 0 after --press 1" 1-98 driver bar 0 1-98
}
