#!/usr/bin/env bash
# Records what sway does to the window on Xwayland, as the placement rules are given it, into
# traces the unit tests replay: record_sway.sh <user> <folder>, run as root with the built
# program in SORVANE_BIN_DIR and xprobe in XPROBE. sway refuses to run as root, so it runs as
# <user> (an unprivileged account), headless, on a screen of 1280x1024; the cases run inside it
# (from its config), so they find Xwayland's display and its cookie as any program sway starts.
set -euo pipefail
: "${SORVANE_BIN_DIR:?where the built Sorvane is}"
: "${XPROBE:?the built xprobe}"
[ $# = 2 ] || { echo "usage: $0 <user> <folder>" >&2; exit 2; }
user=$1 out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$SORVANE_BIN_DIR" "$work/app"
cp "$XPROBE" "$work/xprobe"
mkdir -m 700 "$work/runtime"
cat >"$work/cases.sh" <<'CASES'
#!/usr/bin/env bash
# Each case: a stored position, the window started, looked at, perhaps moved or asked into a
# state, and closed; the trace and what was saved kept.
work=$(dirname "$0")
exec >"$work/cases.log" 2>&1
caption="Sorvane Ver1.00"
run() {  # run <name> <Top> <Left> [move <x> <y> | states]
  local name=$1 top=$2 left=$3 pid wid
  printf '[FTimer]\nF1=5\n[Window]\nTop=%s\nLeft=%s\n' "$top" "$left" >"$work/app/Sorvane.ini"
  (cd "$work/app" && SORVANE_PLACEMENT_TRACE="$work/$name.trace" exec ./Sorvane) &
  pid=$!
  wid=$("$work/xprobe" find "$caption" 30)
  sleep 1.5
  case ${4:-} in
    move)
      # As the user moves a window in sway: by its command (a drag of the modifier and the
      # pointer does the same).
      swaymsg "[class=Sorvane] move position $5 $6"
      sleep 1.5
      ;;
    states)
      "$work/xprobe" ask-state "$wid" add _NET_WM_STATE_FULLSCREEN
      sleep 1.5
      "$work/xprobe" ask-state "$wid" add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
      sleep 1.5
      ;;
  esac
  echo "$name $("$work/xprobe" geometry "$wid")" >>"$work/geometry"
  "$work/xprobe" close "$wid"
  wait "$pid"
  echo "$name Top=$(sed -n 's/^Top=//p' "$work/app/Sorvane.ini")" \
    "Left=$(sed -n 's/^Left=//p' "$work/app/Sorvane.ini")" >>"$work/saved"
}
run start 1500 3000
run start_move 1500 3000 move 321 234
run offscreen_left 1500 -750
run states 1500 3000 states
swaymsg exit
CASES
chmod +x "$work/cases.sh"
printf 'xwayland enable\noutput HEADLESS-1 resolution 1280x1024\nexec %s/cases.sh\n' "$work" >"$work/config"
chown -R "$user" "$work"
(cd / && timeout 120 runuser -u "$user" -- env -i HOME="$work" PATH=/usr/bin:/bin \
  XDG_RUNTIME_DIR="$work/runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$work/config") >"$work/sway.log" 2>&1 ||
  { cat "$work/sway.log" "$work/cases.log" >&2; exit 1; }
version="$(sway --version) with Xwayland $(dpkg-query -W -f '${Version}' xwayland)"
declare -A what=(
  [start]="stored frame 200,100, nothing done"
  [start_move]="stored frame 200,100; moved by swaymsg 'move position 321 234' (the client lands at 323,259)"
  [offscreen_left]="stored frame -50,100, partly left of the screen"
  [states]="stored frame 200,100; fullscreen, then maximised, asked for"
)
for name in start start_move offscreen_left states; do
  {
    echo "# $version, headless at 1280x1024, recorded by record_sway.sh $name" \
      "(SORVANE_PLACEMENT_TRACE): ${what[$name]}; at the close the client was at" \
      "$(grep "^$name " "$work/geometry" | cut -d" " -f2-5 | sed "s/ \([0-9]*\) \([0-9]*\)$/, \1x\2/"); saved $(grep "^$name " "$work/saved" | cut -d' ' -f2-)"
    cat "$work/$name.trace"
  } >"$out/sway_$name.trace"
done
