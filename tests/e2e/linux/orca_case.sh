#!/usr/bin/env bash
# Runs one end-to-end case of the Linux program with the screen reader Orca: orca_case.sh <case>.
# Each case has its display, session bus, accessibility bus, speech server and Orca; what Orca
# says reaches a speech-dispatcher output module of the case's own, which writes each utterance
# as a line of a log. Every verdict waits on a line of that log.
# cases: orca_window orca_restart orca_zero orca_zero_behind orca_read_row orca_menu orca_checked
# cases: orca_language orca_zero_japanese
source "$(dirname "$0")/lib.sh"

# Every row's duration, F1 to F12.
readonly DURATIONS=(2 8 3 45 60 90 120 180 240 300 600 900)
SPOKEN="$WORK/spoken.log"

# speech-dispatcher with one output module, which appends what it is given to the log; Orca
# with settings of its own, its speech through it. Orca's command that reads the text attributes
# (Insert+F) says the language, as a user asks for in Orca's preferences; it is in no other
# case's way.
start_orca() {
  export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK/data"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$WORK/orca"
  cat >"$WORK/orca/user-settings.conf" <<'JSON'
{"general": {"enabledSpokenTextAttributes": "language:;"}, "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}}}
JSON
  : >"$SPOKEN"
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
LogLevel 3
LogDir "$WORK"
AddModule "log" "sd_generic" "log.conf"
DefaultModule log
DefaultLanguage "en"
# No sound card: the module writes, nothing plays.
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/log.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$SPOKEN"
AddVoice "en" "male1" "log"
AddVoice "ja" "male1" "log"
GenericLanguage "en" "english" "utf-8"
GenericLanguage "ja" "japanese" "utf-8"
CONF
  # In the foreground, so that it ends with the case; Orca finds it by its socket.
  speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" \
    >"$WORK/speechd.out" 2>&1 &
  PIDS+=($!)
  poll $TIMEOUT test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
    fail "speech-dispatcher did not start: $(cat "$WORK/speechd.out")"
  # Orca refuses to start beside another Orca of the same user, found with pgrep (and
  # --replace would end it): other cases run at the same time. This one's pgrep finds none.
  mkdir -p "$WORK/bin"
  printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/pgrep"
  chmod +x "$WORK/bin/pgrep"
  PATH="$WORK/bin:$PATH" orca -u "$WORK/orca" --debug-file "$WORK/orca.debug" \
    >"$WORK/orca.log" 2>&1 &
  ORCA_PID=$!
  PIDS+=($ORCA_PID)
  wait_spoken "Screen reader on" || fail "Orca did not start: $(cat "$WORK/orca.log")"
}

# Waits until a line of what Orca said, after the first $FROM lines, matches the pattern.
FROM=0
wait_spoken() {
  poll $TIMEOUT bash -c "tail -n +$((FROM + 1)) '$SPOKEN' | grep -c -- '$1' >/dev/null"
}
# What is said from now on is what the next waits look at.
mark() { FROM=$(wc -l <"$SPOKEN"); }

# The program started and its window focused: Orca says its caption.
start_spoken() {
  start_app
  wait_spoken "^$CAPTION frame" || fail "the window was not announced"
}

key() { xdotool key "$1"; }

case_orca_window() {
  start_spoken
}

# A row's key names the row, its duration in words and its time; the same key again is said
# again, though the focus stays where it was.
case_orca_restart() {
  start_spoken
  mark
  key F4
  wait_spoken "^F4, 45 seconds, 45" || fail "F4 was not said"
  mark
  key F4
  wait_spoken "^45" || fail "F4 again was not said"
}

case_orca_zero() {
  start_spoken
  key F3
  wait_spoken "^F3, 3 seconds, 3" || fail "F3 was not said"
  mark
  wait_spoken "^notification F3, 3 seconds" || fail "row 3's zero was not said"
  wait_spoken "^0" || fail "row 3's zero was said without its value"
}

# Another program in front, F3 typed into it reaches the row through the hook library: its zero
# is said, and the focus stays with the other program.
case_orca_zero_behind() {
  start_spoken
  xterm -title other-program >"$WORK/xterm.log" 2>&1 &
  PIDS+=($!)
  local other
  other=$(probe find other-program $TIMEOUT) || fail "no xterm"
  poll $TIMEOUT focus_is "$other" || fail "the xterm has no focus"
  mark
  key F3
  wait_spoken "^notification F3, 3 seconds" || fail "row 3's zero was not said"
  focus_is "$other" || fail "the focus left the xterm"
  if tail -n +$((FROM + 1)) "$SPOKEN" | grep -c "^F3, 3 seconds" >/dev/null; then
    fail "the row took Orca's focus from the xterm: $(cat "$SPOKEN")"
  fi
}

# Orca's own command inside the window (where am I, Enter on the keypad) reads the row with its
# time now.
case_orca_read_row() {
  start_spoken
  key F4
  wait_spoken "^F4, 45 seconds, 45" || fail "F4 was not said"
  mark
  key KP_Enter
  wait_spoken "^list item" || fail "where am I said nothing"
  wait_spoken "^F4, 45 seconds, [0-9][0-9]*\.$" || fail "where am I did not read the time"
}

# Alt alone opens the menu; Down highlights its first entry, said with its check mark.
open_front_entry() {
  mark
  key Alt_L
  wait_spoken "^メニュー menu" || fail "Alt did not open the menu"
  mark
  key Down
  wait_spoken "^常に手前に表示 check menu item $1" || fail "the entry was not said $1"
}

case_orca_menu() {
  start_spoken
  open_front_entry "not checked"
  mark
  key Escape
  wait_spoken "^List with 12 items" || fail "Escape did not close the menu"
}

# Enter on the entry says its new check mark; opened again, the entry says it.
case_orca_checked() {
  start_spoken
  open_front_entry "not checked"
  mark
  key Return
  wait_spoken "^checked" || fail "the check mark was not said"
  poll $TIMEOUT is_above || fail "not in front after the switch"
  open_front_entry "checked"
}

# The entry's text attributes, read by Orca's own command, say it is Japanese. (Orca 43 picks no
# voice by it: every utterance reaches speech-dispatcher in the default voice's language.)
case_orca_language() {
  start_spoken
  open_front_entry "not checked"
  mark
  key Insert+f
  wait_spoken "^language: ja$" || fail "Orca did not say the entry's language"
}

# A desktop in Japanese: Orca says its own words in Japanese (a frame is フレーム, a notification
# 通知), and the rows are named in Japanese, F3 as it restarts and at its zero.
case_orca_zero_japanese() {
  start_app
  wait_spoken "^$CAPTION フレーム" || fail "the window was not announced: $(cat "$SPOKEN")"
  key F3
  wait_spoken "^F3、3秒、3" || fail "F3 was not said: $(cat "$SPOKEN")"
  mark
  wait_spoken "^通知 F3、3秒" || fail "row 3's zero was not said: $(cat "$SPOKEN")"
  wait_spoken "^0" || fail "row 3's zero was said without its value"
}

[ $# = 1 ] && declare -F "case_$1" >/dev/null || { echo "usage: $0 <case>" >&2; exit 2; }
# The cases whose names end in _japanese run in the Japanese locale (installed with the test's
# dependencies), the others in lib.sh's.
[[ $1 == *_japanese ]] && export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
start_display
install_a11y_app
start_a11y_bus
start_orca
"case_$1"
echo "PASS: $1"
