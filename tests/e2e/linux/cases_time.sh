# The tick: on time whatever the wall clock does, and after the program was stopped. Sourced by run_case.sh.
# cases: clock_steps ticks_after_pause

# The ticks of a running row: the bar of F1 (100 seconds, a pixel a tick) watched for $1
# seconds into TICKS ("milliseconds count" per change, on the monotonic clock), while the rest of
# the arguments run.
record_ticks() {
  local seconds=$1
  shift
  "$XPROBE" tick-times "$(bar_x)" "$(bar_probe_y 0)" 100 "$seconds" >"$WORK/ticks" &
  local recorder=$!
  PIDS+=($recorder)
  "$@"
  wait $recorder || fail "tick recorder"
  TICKS=$(cat "$WORK/ticks")
}

# Whether the ticks given ("milliseconds count" lines) lie on one grid of a second: the n-th
# at most 150 ms after the first's place + n seconds, none missing, none extra, each taking one
# pixel off the bar. Prints each tick's lateness in ms.
ticks_on_grid() {
  awk '
    { t[NR - 1] = $1; c[NR - 1] = $2 }
    END {
      if (NR < 2) exit 1
      phase = t[0]
      for (i = 1; i < NR; i++) if (t[i] - 1000 * i < phase) phase = t[i] - 1000 * i
      bad = 0
      for (i = 0; i < NR; i++) {
        late = t[i] - 1000 * i - phase
        printf "%d ", late
        if (late > 150 || (i > 0 && c[i] != c[i - 1] - 1)) bad = 1
      }
      printf "\n"
      exit bad
    }'
}

# The lines of TICKS from $1 to $2 ms on the monotonic clock.
ticks_between() { awk -v a="$1" -v b="$2" '$1 >= a && $1 < b' <<<"$TICKS"; }

# The wall clock stepped back and forward by a minute, an hour and a day while a row runs
# (libfaketime, the monotonic clocks left alone): every later tick still comes a second after
# the one before, on the grid the first one set.
case_clock_steps() {
  local faketime
  faketime=$(compgen -G "/usr/lib/*/faketime/libfaketime.so.1" | sed -n 1p) && [ -n "$faketime" ] ||
    fail "no libfaketime"
  echo "+0" >"$WORK/clock"
  APP_ENV=("LD_PRELOAD=$faketime" "FAKETIME_TIMESTAMP_FILE=$WORK/clock" FAKETIME_NO_CACHE=1
    DONT_FAKE_MONOTONIC=1)
  install_app "[FTimer]" "F1=100"
  start_app
  xdotool key F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  local steps=(-1m +0 -1h +0 -1d +0) marks=()
  step_clock() {
    local offset
    for offset in "${steps[@]}"; do
      sleep 5
      marks+=("$(probe now)")
      echo "$offset" >"$WORK/clock"
    done
    sleep 5
    marks+=("$(probe now)")
  }
  record_ticks 37 step_clock
  local lateness i n counts=() bad=""
  for ((i = 0; i < ${#steps[@]}; i++)); do
    n=$(ticks_between "${marks[i]}" "${marks[i + 1]}" | wc -l)
    counts+=("${steps[i]}: $n")
    [ "$n" -ge 4 ] && [ "$n" -le 6 ] || bad=yes
  done
  echo "ticks in the 5 s after each step to ${counts[*]}"
  lateness=$(ticks_on_grid <<<"$TICKS") || bad=yes
  echo "ms late per tick: $lateness"
  [ -z "$bad" ] || fail "ticks off their second (ticks seen: $(tr '\n' ' ' <<<"$TICKS"))"
}

# The program stopped for longer than a tick (as the machine sleeps, the clock runs on without
# it): one tick at once when it runs again, not one for each second missed, and the ticks
# after it a second apart from then.
case_ticks_after_pause() {
  install_app "[FTimer]" "F1=100"
  start_app
  xdotool key F1
  wait_cyan 0 98 || fail "F1 did not restart row 0"
  local resumed
  pause_program() {
    sleep 3.5
    kill -STOP "$APP_PID"
    sleep 3.5
    resumed=$(probe now)
    kill -CONT "$APP_PID"
    sleep 6.5
  }
  # Recorded well past the 4.5 s looked at after the pause: on a loaded machine the steps of the
  # pause itself may take a while, and the recorder's span counts from its own start.
  record_ticks 18 pause_program
  local before after first late
  before=$(ticks_between 0 "$resumed")
  after=$(ticks_between "$resumed" $((resumed + 4500)))
  late=$(ticks_on_grid <<<"$before") || fail "ticks before the pause off their grid: $late"
  echo "ms late per tick before the pause: $late"
  late=$(ticks_on_grid <<<"$after") || fail "ticks after the pause off their grid: $late ($after)"
  echo "ms late per tick after the pause: $late"
  read -r first _ <<<"$after"
  echo "first tick $((first - resumed)) ms after the program ran again; $(wc -l <<<"$after") in 4.5 s"
  ((first - resumed <= 150)) || fail "the first tick came $((first - resumed)) ms after the pause"
  [ "$(($(tail -n1 <<<"$before" | cut -d' ' -f2) - $(head -n1 <<<"$after" | cut -d' ' -f2)))" = 1 ] ||
    fail "more than one tick for the pause: $TICKS"
  [ "$(wc -l <<<"$after")" -ge 4 ] && [ "$(wc -l <<<"$after")" -le 5 ] ||
    fail "ticks after the pause: $after"
}
