#!/usr/bin/env bash
# The program under a Wayland compositor: headless sway with Xwayland, run as an unprivileged
# user (sway refuses root). A key binding of sway's, `bindsym --release F3 exec Sorvane --press
# 3`, restarts row 3 while a native Wayland terminal (foot) has the focus, and the terminal still
# gets F3; the window's stored position survives a start and a close under sway, which centres
# it. The session has a mount and network namespace of its own. Run as root with
# SORVANE_BIN_DIR, XPROBE and SORVANE_CAPTION set, as CTest does:
#   tests/e2e/linux/sway_case.sh [<user>]   (default: nobody)
set -euo pipefail
: "${SORVANE_BIN_DIR:?where the built Sorvane is}"
: "${XPROBE:?the built xprobe}"
: "${SORVANE_CAPTION:?the caption the built program gives its window}"
user=${1:-nobody}
for tool in sway Xwayland foot wtype swaymsg unshare; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool here" >&2; exit 77; }
done
# Outside /tmp: the session gets a /tmp of its own (below).
work=$(mktemp -d /var/tmp/sorvane-sway.XXXXXX)
sway_pid=""
cleanup() {
  if [ -n "$sway_pid" ]; then kill "$sway_pid" 2>/dev/null || true; wait "$sway_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/app"
cp "$SORVANE_BIN_DIR/Sorvane" "$SORVANE_BIN_DIR/libKeyHook.so" "$work/app/"
cp "$XPROBE" "$work/xprobe"
mkdir -m 700 "$work/runtime"
# The user's stored place: the frame at 200,100.
printf '[FTimer]\nF2=32767\nF3=32767\n[Window]\nTop=1500\nLeft=3000\n' >"$work/app/Sorvane.ini"

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
# Runs inside the sway session (its config starts it), so that DISPLAY, WAYLAND_DISPLAY and the
# cookie are the session's. Writes what it saw into result, one "name value" line each.
set -uo pipefail
work=$(dirname "$0")
caption=$(cat "$work/caption")
exec >"$work/inside.log" 2>&1
result() { echo "$*" >>"$work/result"; }
poll() {  # poll <tenths of a second> <command...>
  local n=$1
  shift
  until "$@"; do
    n=$((n - 1))
    [ $n -gt 0 ] || return 1
    sleep 0.1
  done
}
bar_cyan() {  # bar_cyan <row 0..11>: cyan pixels of the row's bar
  local cx cy cw ch menu
  read -r cx cy cw ch _ <<<"$("$work/xprobe" geometry "$wid")"
  menu=$((ch - 299))
  "$work/xprobe" cyan $((cx + 88)) $((cy + menu + 8 + 24 * $1 + 2)) 100 | cut -d' ' -f1
}
finish() { result done; swaymsg exit; exit 0; }
(cd "$work/app" && exec ./Sorvane) &
app=$!
wid=$("$work/xprobe" find "$caption" 30) || { result window none; finish; }
# Xwayland keeps no image of the screen: the window's pixels are read from the window.
export XPROBE_SHOT_WINDOW=$wid
poll 300 bash -c "compgen -G '$XDG_RUNTIME_DIR/sorvane-*.sock' >/dev/null" || { result socket none; finish; }
result rows_before "$(bar_cyan 1) $(bar_cyan 2)"
# A native Wayland terminal, focused as a new window is, writing the bytes it gets.
foot --app-id e2e-foot sh -c "stty raw -echo; exec cat >'$work/foot.keys'" &
foot=$!
focused() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
sys.exit(0 if any(n.get("focused") and n.get("app_id") == "e2e-foot" for n in walk(json.load(sys.stdin))) else 1)'
}
poll 300 focused || { result foot unfocused; finish; }
poll 300 test -e "$work/foot.keys" || { result foot none; finish; }
# wtype loses the first key after it uploads its keymap: F2, which nothing binds and the hook
# cannot see in a Wayland window, goes first.
wtype -k F2 -s 300 -k F3
poll 300 bash -c "[ \"\$(cat -v '$work/foot.keys')\" = '^[OQ^[OR' ] || [ \"\$(cat -v '$work/foot.keys')\" = '^[OR' ]"
result foot_keys "$(cat -v "$work/foot.keys")"
cyan_ok() { [ "$(bar_cyan 2)" = 98 ]; }
poll 300 cyan_ok
result rows_after "$(bar_cyan 1) $(bar_cyan 2)"
kill "$foot"
"$work/xprobe" close "$wid"
wait "$app"
result status $?
finish
INSIDE
chmod +x "$work/inside.sh"
echo "$SORVANE_CAPTION" >"$work/caption"
cat >"$work/config" <<CONFIG
xwayland enable
output HEADLESS-1 resolution 1280x1024
bindsym --release F3 exec $work/app/Sorvane --press 3
exec $work/inside.sh
CONFIG
chown -R "$user" "$work"
chmod 755 "$work"
# Xwayland takes the first free display among 33, marked by lock files in /tmp and abstract
# sockets: with other X servers running beside the test (Xvfb for each case) none may be free.
# A mount and network namespace of its own give the session a /tmp and abstract sockets of
# its own, so that its displays are its own.
(cd / && exec unshare --mount --net -- sh -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp && exec "$@"' \
  sway-session runuser -u "$user" -- env -i HOME="$work" PATH=/usr/bin:/bin \
  XDG_RUNTIME_DIR="$work/runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$work/config") >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 1 600); do
  grep -qs '^done' "$work/result" && break
  kill -0 "$sway_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$sway_pid" 2>/dev/null || true
sway_pid=""
fail() {
  echo "FAIL: $*" >&2
  sed 's/^/inside: /' "$work/inside.log" >&2 || true
  tail -n 20 "$work/sway.log" | sed 's/^/sway: /' >&2
  exit 1
}
[ -s "$work/result" ] || fail "nothing ran inside sway"
cat "$work/result"
value() { sed -n "s/^$1 //p" "$work/result"; }
grep -q '^done' "$work/result" || fail "the session did not finish"
[ "$(value rows_before)" = "0 0" ] || fail "rows before the key: $(value rows_before)"
[[ $(value foot_keys) == *'^[OR' ]] || fail "the terminal did not get F3: $(value foot_keys)"
# Row 3 restarted by the binding; row 2 not, since the hook sees no key in a Wayland window.
[ "$(value rows_after)" = "0 98" ] || fail "rows after F3: $(value rows_after)"
[ "$(value status)" = 0 ] || fail "the program ended with $(value status)"
top=$(sed -n 's/^Top=//p' "$work/app/Sorvane.ini") left=$(sed -n 's/^Left=//p' "$work/app/Sorvane.ini")
[ "$top $left" = "1500 3000" ] || fail "the stored position became Top=$top Left=$left"
echo "PASS: sway_press"
