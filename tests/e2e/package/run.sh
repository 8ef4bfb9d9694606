#!/usr/bin/env bash
# The Debian package as a user gets it: built from the build folder, checked by lintian and
# appstreamcli, installed, started as a plain user with a fresh home under Xvfb, and purged.
# Usage: run.sh <build folder>. As root.
#
# The package is installed and purged in a root of the test's own: a private mount and process
# namespace whose root is an overlay of the machine's, the changes held in memory and gone when
# the test ends. What the machine has installed (this package too, should its developer have
# tried the one they built) stays as it is, and runs on one machine do not meet.
set -uo pipefail
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# Holds dpkg's front-end lock while the command runs, so that the command sees no package
# database half-way through another program's change; waits for it a while.
with_dpkg_lock() {
  python3 -c '
import fcntl, subprocess, sys, time
lock = open("/var/lib/dpkg/lock-frontend", "a")
end = time.monotonic() + 120
while True:
    try:
        fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        break
    except OSError:
        if time.monotonic() > end:
            sys.exit("dpkg stays busy: another program holds its lock")
        time.sleep(0.5)
sys.exit(subprocess.call(sys.argv[1:]))' "$@"
}

# make_own_root <folder>: the overlay of the machine's root at <folder>/root, its changes in
# <folder>, with the system's file systems, an empty /tmp and /run, and the source and build
# folders (which may lie on other file systems, or under the machine's /tmp) at their own paths.
make_own_root() {
  local base=$1 root=$1/root folder
  mount -t tmpfs -o mode=0755 sorvane-package "$base" &&
    mkdir "$base/upper" "$base/work" "$root" &&
    mount -t overlay sorvane-package -o "lowerdir=/,upperdir=$base/upper,workdir=$base/work" "$root" ||
    return 1
  # The package database copied whole, as it stands between two changes of another program.
  with_dpkg_lock tar -C / -cf "$base/dpkg.tar" var/lib/dpkg && tar -C "$root" -xf "$base/dpkg.tar" &&
    rm "$base/dpkg.tar" || return 1
  mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" &&
    mount --rbind /sys "$root/sys" && mount -t tmpfs -o mode=0755 run "$root/run" &&
    mkdir -p "$root/run/lock" && mount -t tmpfs -o mode=1777 tmp "$root/tmp" || return 1
  for folder in "$source_dir" "$build_dir"; do
    mkdir -p "$root$folder" && mount --bind "$folder" "$root$folder" || return 1
  done
}

case ${SORVANE_PACKAGE_OWN_ROOT:-} in
  "")
    [ "$(id -u)" = 0 ] || { echo "FAIL: installing a package needs root" >&2; exit 1; }
    [ -d "${1:-}" ] || { echo "usage: run.sh <build folder>" >&2; exit 2; }
    # The namespace's first process makes the root and waits for the test in it; when it ends,
    # by itself or killed, every process of the namespace ends and its mounts go.
    SORVANE_PACKAGE_OWN_ROOT=making exec unshare --mount --propagation private --pid --fork \
      --kill-child bash "$script" "$@"
    ;;
  making)
    source_dir=$(cd "$(dirname "$script")/../../.." && pwd)
    build_dir=$(cd "$1" && pwd)
    base=$(mktemp -d /tmp/sorvane-package-root.XXXXXX) || exit 1
    status=0
    if make_own_root "$base"; then
      SORVANE_PACKAGE_OWN_ROOT=in chroot "$base/root" bash "$script" "$build_dir" || status=$?
    else
      echo "FAIL: the test's own root could not be made" >&2
      status=1
    fi
    umount -R "$base" 2>/dev/null
    rmdir "$base"
    exit "$status"
    ;;
esac

source "$(dirname "$0")/../linux/lib.sh"

BUILD=${1:?the build folder}
readonly USER_NAME=sorvane-test
readonly PACKAGE=sorvane
readonly SYSTEM_INI=/etc/xdg/sorvane/Sorvane.ini
# lintian's warnings left on purpose: no ITP bug to close (the package is not for Debian's
# archive), and the ldconfig calls CPack adds for any library below /usr/lib.
readonly LINTIAN_ACCEPTED=initial-upload-closes-no-bugs,maintscript-calls-ldconfig

[ "$(id -u)" = 0 ] || fail "installing a package needs root"
# Other programs' use of dpkg is waited for, a while.
readonly APT=(apt-get -y -q -o DPkg::Lock::Timeout=120)
# The machine's own copy of the package, and files it or a plain install left, are taken away
# in this root alone: the test starts from a system without the program.
if [[ $(dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null) == *'ok installed'* ]]; then
  echo "($PACKAGE is installed on this machine: purged in the test's own root)"
  "${APT[@]}" purge "$PACKAGE" >"$WORK/purge-before.log" 2>&1 ||
    fail "the machine's $PACKAGE not purged: $(tail "$WORK/purge-before.log")"
fi
for path in /usr/lib/sorvane /etc/xdg/sorvane /usr/bin/sorvane; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "($path is on this machine, from no package: removed in the test's own root)"
    rm -rf "$path"
  fi
done

# The package, into a folder of this run's own.
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/cpack" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 20 "$WORK/cpack.log")"
DEB=$(compgen -G "$WORK/cpack/${PACKAGE}_*.deb") || fail "no package made: $(ls "$WORK/cpack")"
dpkg-deb -c "$DEB"
status=0
lintian --fail-on error,warning --suppress-tags "$LINTIAN_ACCEPTED" "$DEB" >"$WORK/lintian.log" 2>&1 ||
  status=$?
grep -v 'running with root privileges' "$WORK/lintian.log" || true
[ $status = 0 ] || fail "lintian"

# What the package holds.
mkdir "$WORK/deb"
dpkg-deb -x "$DEB" "$WORK/deb"
appstreamcli validate --no-net "$WORK"/deb/usr/share/metainfo/*.metainfo.xml || fail "metainfo"
[ "$(readlink "$WORK/deb/usr/bin/sorvane")" = ../lib/sorvane/Sorvane ] || fail "/usr/bin/sorvane"
grep -qx 'Exec=sorvane' "$WORK/deb/usr/share/applications/sorvane.desktop" || fail "desktop Exec"
[ "$(dpkg-deb -f "$DEB" Depends)" != "" ] || fail "no dependencies"
grep -qx "$SYSTEM_INI" <<<"$(dpkg-deb --ctrl-tarfile "$DEB" | tar -xO ./conffiles)" || fail "conffiles"
grep -q '^\.SH FILES' <<<"$(zcat "$WORK/deb/usr/share/man/man1/sorvane.1.gz")" || fail "manual page"
# The package's paths, and those of them that other packages have put down already.
dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$WORK/paths"
while read -r path; do
  if [ -e "$path" ]; then echo "$path"; fi
done <"$WORK/paths" >"$WORK/paths.before"

"${APT[@]}" install "$DEB" >"$WORK/install.log" 2>&1 ||
  fail "install: $(tail -n 20 "$WORK/install.log")"
# Every regular file the package put down, and what is in its own folders, with checksums.
system_state() {
  dpkg -L "$PACKAGE" | while read -r path; do
    if [ -f "$path" ] && [ ! -L "$path" ]; then sha256sum "$path"; fi
  done
  find /usr/lib/sorvane /etc/xdg/sorvane /usr/share/doc/sorvane -printf '%p %m %u\n' | sort
}
system_state >"$WORK/state.before"

id "$USER_NAME" >/dev/null 2>&1 || useradd -m "$USER_NAME" 2>/dev/null ||
  id "$USER_NAME" >/dev/null 2>&1 || fail "no user $USER_NAME"
HOME_DIR=$(mktemp -d /tmp/sorvane-package-home.XXXXXX)
chown "$USER_NAME:" "$HOME_DIR"
chmod 0755 "$HOME_DIR"
USER_INI=$HOME_DIR/.config/sorvane/Sorvane.ini
# A command as the user, in a login's environment: the fresh home, no XDG_CONFIG_HOME. Each
# program execs the next, so that a command started in the background has the program's pid.
AS_USER=(setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups
  env -i HOME="$HOME_DIR" USER="$USER_NAME" PATH=/usr/bin:/bin LANG=C.UTF-8)

# Without a display.
[ "$("${AS_USER[@]}" sorvane --settings-path)" = "$USER_INI" ] ||
  fail "settings path: $("${AS_USER[@]}" sorvane --settings-path 2>&1)"

start_display
start_package_app() {
  "${AS_USER[@]}" DISPLAY="$DISPLAY" sorvane >"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=($APP_PID)
  WID=$(probe find "$CAPTION" $TIMEOUT) || fail "no window captioned $CAPTION"
  read_geometry
  [ "$(stat -c %U "/proc/$APP_PID")" = "$USER_NAME" ] || fail "the program does not run as the user"
}

start_package_app
grep -q ' /usr/lib/sorvane/libKeyHook.so$' "/proc/$APP_PID/maps" || fail "no hook library loaded"
[ ! -e "$HOME_DIR/.config" ] || fail "something made in the home before closing"
# The system's durations from another program's focus, through the hook: F1=10 shows a cover of
# a tenth after one tick, F2=20 one of a twentieth.
focus_other_window "$WORK/other.keys"
xdotool key F1 F2
wait_cyan 0 "$(cyan_for_cover 10)" || fail "row 0 does not count down from 10"
wait_cyan 1 "$(cyan_for_cover 5)" || fail "row 1 does not count down from 20"
shot package
xdotool windowmove "$WID" 321 234
poll $TIMEOUT frame_is 321 234 || read_geometry
x=$FX y=$FY
probe close "$WID"
wait_exit 0

# The user's file: the system's bytes, then the program's own lines with the file's own line
# ends (the sample's are CRLF).
[ -f "$USER_INI" ] || fail "no $USER_INI: $(find "$HOME_DIR")"
[ "$(stat -c '%U %a' "$HOME_DIR/.config" "$HOME_DIR/.config/sorvane" | tr '\n' ' ')" = \
  "$USER_NAME 700 $USER_NAME 700 " ] || fail "folders: $(stat -c '%n %U %a' "$HOME_DIR"/.config*)"
[ "$(stat -c %U "$USER_INI")" = "$USER_NAME" ] || fail "the file is not the user's"
{ cat "$SYSTEM_INI"; printf '[Window]\r\nTop=%s\r\nLeft=%s\r\nFront=\r\n' $((y * 15)) $((x * 15)); } \
  >"$WORK/expected.ini"
cmp "$WORK/expected.ini" "$USER_INI" || fail "user's file: $(cat "$USER_INI")"
[ "$(find "$HOME_DIR" -mindepth 1 | sort | tr '\n' ' ')" = \
  "$HOME_DIR/.config $HOME_DIR/.config/sorvane $USER_INI " ] || fail "made: $(find "$HOME_DIR")"

# Nothing of the system's changed.
system_state >"$WORK/state.after"
diff "$WORK/state.before" "$WORK/state.after" || fail "the system's files changed"
[ -z "$(dpkg --verify "$PACKAGE")" ] || fail "dpkg --verify: $(dpkg --verify "$PACKAGE")"
[ -z "$(find /usr /etc -xdev -user "$USER_NAME" 2>/dev/null)" ] || fail "the user wrote outside home"

# The second start reads the user's file: the window where it was.
start_package_app
poll $TIMEOUT frame_is "$x" "$y" || fail "restored at $FX $FY, wanted $x $y"
probe close "$WID"
wait_exit 0

"${APT[@]}" purge "$PACKAGE" >"$WORK/purge.log" 2>&1 || fail "purge: $(tail "$WORK/purge.log")"
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then fail "left after the purge: $path"; fi
done < <(grep -vxF -f "$WORK/paths.before" "$WORK/paths")
status=$(dpkg-query -W -f='${db:Status-Status}' "$PACKAGE" 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still has $PACKAGE: $status"
echo "package: installed, run as $USER_NAME, purged"
