#!/usr/bin/env bash
# Soak run of the Linux program under Valgrind memcheck: a fresh Xvfb, every row restarted every
# few seconds through XTEST key presses for N minutes, then the window closed by its close box.
# Reports what memcheck found ("definitely lost" must be 0) and the program's resident size over
# time. Not part of the normal test run; it takes minutes.
#
#   tests/faults/soak.sh [--minutes N] [--binary PATH] [--plain]
#
# --minutes   how long the keys are pressed (default 10)
# --binary    the program to run (default: the Sorvane executable under build/linux)
# --plain     run the program without Valgrind, for its own resident size (under memcheck the
#             resident size is mostly memcheck's and grows with its bookkeeping)
# The logs stay in build/soak/ (or $SOAK_DIR). Exit status: 0 clean, 1 leak or failed close, 2 cannot run.
set -euo pipefail

minutes=10
binary=""
plain=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --minutes) minutes="$2"; shift ;;
    --binary) binary="$2"; shift ;;
    --plain) plain=1 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done

root="$(cd "$(dirname "$0")/../.." && pwd)"
work="${SOAK_DIR:-$root/build/soak}"
for tool in valgrind Xvfb xdotool cc; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is not installed" >&2; exit 2; }
done
if [[ -z "$binary" ]]; then
  binary="$(find "$root/build/linux" -type f -perm -u+x -name Sorvane -print -quit 2>/dev/null)"
fi
if [[ -z "$binary" || ! -x "$binary" ]]; then
  echo "soak: no Linux program found; build it first (cmake --preset linux && cmake --build build/linux)" >&2
  exit 2
fi

rm -rf "$work"
mkdir -p "$work/app"
# The program runs from a folder of its own, with its hook library and a settings file whose
# rows run out within the cycle of key presses, so restarts land on running and finished rows.
cp "$binary" "$work/app/Sorvane"
hook="$(find "$(dirname "$binary")" "$root/build/linux" -name 'libKeyHook.so' -print -quit 2>/dev/null || true)"
[[ -n "$hook" ]] && cp "$hook" "$work/app/"
{
  printf '[FTimer]\n'
  for i in $(seq 1 12); do printf 'F%d=%d\n' "$i" "$((i + 1))"; done
} >"$work/app/Sorvane.ini"

# Sends WM_DELETE_WINDOW, as a click on the close box does (xdotool cannot).
cat >"$work/close-window.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 1;
  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = (Window)strtoul(argv[1], NULL, 0);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(display);
  return 0;
}
EOF
cc -O1 -o "$work/close-window" "$work/close-window.c" -lX11

xvfb_pid=""
program_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "soak: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n 1 "$work/display")"

if [[ "$plain" -eq 1 ]]; then
  "$work/app/Sorvane" >"$work/program.log" 2>&1 &
else
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
    --track-origins=yes --num-callers=30 --suppressions="$root/tests/faults/soak.supp" \
    --log-file="$work/valgrind.log" "$work/app/Sorvane" >"$work/program.log" 2>&1 &
fi
program_pid=$!

window="$(timeout 180 xdotool search --sync --onlyvisible --name '^Sorvane' | sed -n 1p || true)"
[[ -n "$window" ]] || { echo "soak: no window appeared (see $work/valgrind.log)" >&2; exit 2; }
xdotool windowfocus --sync "$window" || true
echo "soak: window $window on $DISPLAY, pid $program_pid, keys for $minutes minute(s)"

rss_of() { ps -o rss= -p "$program_pid" 2>/dev/null | tr -d ' '; }
# The bytes the program holds on its heap, from memcheck itself (the resident size also counts
# memcheck's shadow memory and translations): the sum of a leak search's four kinds.
heap_of() {
  [[ "$plain" -eq 1 ]] && { echo -; return; }
  timeout 60 vgdb --pid="$program_pid" leak_check summary 2>/dev/null |
    awk '/(definitely|indirectly|possibly) lost:|still reachable:/ {
           gsub(",", "", $0); for (i = 1; i < NF; ++i) if ($i ~ /:$/) { sum += $(i + 1); n++; break }
         } END { if (n) print sum; else print "?" }'
}
sample() { printf '%d %s %s\n' "$((SECONDS - start))" "$(rss_of)" "$(heap_of)" >>"$work/rss.txt"; }
start=$SECONDS
end=$((start + minutes * 60))
next_sample=$start
printf 'elapsed_s rss_kb heap_bytes\n' >"$work/rss.txt"
while ((SECONDS < end)); do
  kill -0 "$program_pid" 2>/dev/null || { echo "soak: the program ended by itself" >&2; break; }
  for key in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12; do
    xdotool key "$key"
    sleep 0.25
  done
  if ((SECONDS >= next_sample)); then
    sample
    next_sample=$((SECONDS + 30))
  fi
done
sample

closed=1
"$work/close-window" "$window" || closed=0
status=0
for _ in $(seq 1 1200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "soak: the program did not end after the close box" >&2
  closed=0
else
  wait "$program_pid" || status=$?
fi
program_pid=""

echo "soak: resident size and heap over time"
column -t "$work/rss.txt"
# Growth between the first sample after start-up settled and the last one.
awk 'NR > 2 { r[++n] = $2; h[n] = $3 }
     END { if (n > 1) printf "soak: from %ds on, rss %s -> %s KB, heap %s -> %s bytes\n", 30, r[1], r[n], h[1], h[n] }' \
  "$work/rss.txt"

echo "soak: program exit status $status; logs in $work"
if [[ "$closed" -eq 0 ]]; then exit 1; fi
[[ "$plain" -eq 1 ]] && exit 0
grep -E 'definitely lost|indirectly lost|possibly lost|suppressed:|ERROR SUMMARY' "$work/valgrind.log" |
  sed 's/^==[0-9]*== */  /' || true
definite="$(grep -o 'definitely lost: [0-9,]* bytes' "$work/valgrind.log" | grep -o '[0-9,]*' | tr -d , | tail -n 1 || true)"
if [[ -n "$definite" && "$definite" != "0" ]]; then
  echo "soak: $definite bytes definitely lost" >&2
  exit 1
fi
if ! grep -q 'definitely lost\|All heap blocks were freed' "$work/valgrind.log"; then
  echo "soak: memcheck wrote no leak summary" >&2
  exit 1
fi
echo "soak: no memory definitely lost"
