# Wine prefixes for the tests of the Windows build, sourced: one template booted once (a minute of
# processor time) and reused, and cheap copies of it, one for each test, so that tests run side by
# side without sharing a prefix or its server.
#
#   wine_environment            quiet Wine, no Mono or Gecko, the Japanese locale (code page 932)
#                               unless SORVANE_WINE_LOCALE names another
#   wine_template [dir]         makes the template unless one made by this file's version and the
#                               installed Wine is there; prints its folder
#   wine_copy <template> <dir>  a prefix of the test's own in <dir>
#   wine_copy_for <user> <t> <dir>
#                               the same for another user
#   wine_set_dpi <dir> <dpi>    the display scale of a prefix whose server has not started
#   wine_start [command...]     the server of $WINEPREFIX and its services, for the prefix's life
#   wine_stop [--prefix <dir>] [command...]
#                               ends them and every program in the prefix

# Where the template lives unless told: beside the build folders, shared by the builds.
wine_default_template=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/wine-prefix

wine_environment() {
  export WINEDEBUG=-all
  # No Mono or Gecko installers: the tests need neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  local locale=${SORVANE_WINE_LOCALE:-ja_JP.UTF-8}
  export LANG=$locale LC_ALL=$locale
  # Nor the caller's list of languages, which gettext puts before LC_ALL for its texts.
  unset LANGUAGE
}

# What the template is made from: the installed Wine and this file. A template made otherwise
# is made again.
wine_template_stamp() {
  echo "$(wine --version 2>/dev/null) $(sha256sum <"${BASH_SOURCE[0]}" | cut -c1-16)"
}

# wine_boot_prefix: makes the prefix $WINEPREFIX. Without a window manager, Wine draws the frames
# itself (caption, close box), as Windows does; a crash ends the program instead of waiting on
# Wine's crash dialog.
wine_boot_prefix() {
  mkdir -p "$WINEPREFIX" && wineserver -p600 </dev/null >/dev/null 2>&1 || return 1
  wineboot -i </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1 || return 1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    </dev/null >/dev/null 2>&1
}

wine_template() {
  local dir=${1:-${SORVANE_WINE_TEMPLATE:-$wine_default_template}} stamp
  stamp=$(wine_template_stamp)
  mkdir -p "$(dirname "$dir")" || return 1
  (
    # One maker at a time; the others wait and take what it made.
    exec 9>"$dir.lock"
    flock 9
    if [ -f "$dir/.sorvane-stamp" ] && [ "$(cat "$dir/.sorvane-stamp")" = "$stamp" ]; then exit 0; fi
    local new=$dir.new.$$
    rm -rf "$new"
    (
      wine_environment
      export WINEPREFIX=$new
      # Made with no display: the prefix keeps nothing of one.
      unset DISPLAY WAYLAND_DISPLAY
      wine_boot_prefix || { wine_stop; echo "the template prefix could not be set up" >&2; exit 1; }
      local acp
      acp=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP </dev/null 2>/dev/null |
        tr -d '\r' | awk '$1 == "ACP" { print $3 }')
      wine_stop
      if [ "$acp" != 932 ]; then
        echo "the template prefix has ANSI code page '$acp', not 932 (is the ja_JP.UTF-8 locale installed?)" >&2
        exit 1
      fi
    ) || { rm -rf "$new"; exit 1; }
    echo "$stamp" >"$new/.sorvane-stamp"
    rm -rf "$dir"
    mv "$new" "$dir"
  ) || return 1
  echo "$dir"
}

# The programs and libraries, which nothing writes, are hard links to the template's files (a
# whole copy is some 600 MB); every other file is the copy's own.
wine_binaries=(--exclude='*.dll' --exclude='*.exe' --exclude='*.drv' --exclude='*.sys'
  --exclude='*.ocx' --exclude='*.tlb' --exclude='*.cpl' --exclude='*.acm' --exclude='*.ax'
  --exclude='*.ds' --exclude='*.nls' --exclude='*.ttf' --exclude='*.msstyles')

wine_copy() {
  local from=$1 to=$2
  [ -f "$from/.sorvane-stamp" ] || { echo "no template prefix in $from" >&2; return 1; }
  mkdir -p "$to" || return 1
  tar -C "$from" --ignore-case "${wine_binaries[@]}" -cf - . | tar -C "$to" -xf - || return 1
  cp -a -l -n "$from/." "$to/" || return 1
  wine_own_server_folder "$to"
}

# wine_copy_for <user> <template> <dir>: a copy for another user, who owns its folders and its own
# files; the shared ones stay the template's, which every user may read.
wine_copy_for() {
  wine_copy "$2" "$3" || return 1
  find "$3" \( -type d -o -links 1 \) -exec chown -h "$1:$(id -gn "$1")" {} +
}

# The file "wineserver" of a prefix names the folder of /tmp where its server listens (in a
# folder named after the prefix folder's inode). Without the template's, the copy's first program
# makes a folder of the copy's own: a copy whose inode is that of a prefix removed before can
# never reach the server of that prefix, should it still run.
wine_own_server_folder() { rm -f "$1/wineserver"; }

# The display scale, the Control Panel's LogPixels, written into the prefix's registry file before
# its server starts: the first programs of a session fix the monitors' scale for the session, so
# a value set through the server once it runs reaches the system's scale but not the monitors'.
wine_set_dpi() {
  local reg=$1/user.reg
  grep -q '^\[Control Panel\\\\Desktop\] ' "$reg" || { echo "no Control Panel\\Desktop in $reg" >&2; return 1; }
  awk -v value="$(printf '"LogPixels"=dword:%08x' "$2")" '
    /^\[/ { desktop = ($0 ~ /^\[Control Panel\\\\Desktop\] /); pending = desktop; print; next }
    pending && /^#time=/ { print; next }
    pending { print value; pending = 0 }
    desktop && /^"LogPixels"=/ { next }
    { print }
    END { if (pending) print value }' "$reg" >"$reg.new" && mv "$reg.new" "$reg"
}

# One server for the prefix's whole life: a start right after a server ends can race it. It ends
# by itself ten minutes after its last program should the clean-up never come. The services
# (started with the first program) are started by a program with no output, so that none of them
# holds the caller's output open for as long as the server runs. A command given runs each step
# (as another user).
wine_start() {
  "$@" wineserver -p600 </dev/null >/dev/null 2>&1 || return 1
  "$@" wine cmd /c exit </dev/null >/dev/null 2>&1
}

# wine_stop [--prefix <dir>] [command...]: ends the server and every program in the prefix
# ($WINEPREFIX unless the command runs in another), and removes the server's folder.
wine_stop() {
  local prefix=$WINEPREFIX name
  if [ "${1:-}" = --prefix ]; then prefix=$2; shift 2; fi
  "$@" wineserver -k >/dev/null 2>&1
  "$@" wineserver -w >/dev/null 2>&1
  name=$(cat "$prefix/wineserver" 2>/dev/null)
  if [[ $name == wine-?????? && -d ${TMPDIR:-/tmp}/$name ]]; then rm -rf "${TMPDIR:-/tmp}/${name:?}"; fi
  return 0
}
