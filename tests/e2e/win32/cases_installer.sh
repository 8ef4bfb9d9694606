# The per-user installer (packaging/win32): installed silently into the case's prefix, the program
# started from its Start-menu entry, a second installation over the first, and the uninstall.
# Sourced by case.sh.
# cases: installer_installs_upgrades_and_uninstalls_for_the_user

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane'

# The values of the uninstall entry as "name=value" lines, sorted; nothing when there is none.
uninstall_entry() {
  wine reg query "$1" </dev/null 2>/dev/null | tr -d '\r' |
    awk 'NF >= 3 && $2 ~ /^REG_/ { name = $1; $1 = ""; $2 = ""; sub(/^  /, ""); print name "=" $0 }' |
    sort
}

# shortcut_target <file.lnk>: the program a shell link starts and the folder it starts it in, on
# two lines, as the link's own fields give them (the local path of its link information, its
# working-folder string).
shortcut_target() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:  # an item-ID list of the target
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:  # link information: the local base path
    size, _, _, _, base = struct.unpack_from("<5I", data, at)
    target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
    at += size
unicode = flags & 0x80
strings = []
for bit in (0x4, 0x8, 0x10):  # name, relative path, working folder
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if unicode else 1
        text = data[at + 2:at + 2 + count * width]
        strings.append(text.decode("utf-16-le" if unicode else "latin-1").rstrip("\0"))
        at += 2 + count * width
    else:
        strings.append("")
print(target)
print(strings[2])
PY
}

# The folder's files, by name.
listing() { LC_ALL=C ls -A "$1" 2>/dev/null | tr '\n' ' '; }

installer_installs_upgrades_and_uninstalls_for_the_user() {
  local setup
  setup=$(ls "$build"/Sorvane-*-setup.exe 2>/dev/null | sed -n 1p)
  [ -n "$setup" ] || { detail="no installer in $build (makensis missing?)"; return 1; }
  local user profile
  user=$(id -un)
  profile=$WINEPREFIX/drive_c/users/$user
  local installed=$profile/AppData/Local/Programs/Sorvane
  local shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Sorvane.lnk"

  wine "$setup" /S </dev/null >/dev/null 2>&1 || { detail="the installer failed: $?"; return 1; }
  [ "$(listing "$installed")" = "KeyHook.dll ReadMe.txt Sorvane.exe Sorvane.ini Uninstall.exe " ] ||
    { detail="installed: $(listing "$installed")"; return 1; }
  cmp -s "$installed/Sorvane.exe" "$exe" || { detail="the installed program is not the built one"; return 1; }
  [ -f "$shortcut" ] || { detail="no Start-menu entry $shortcut"; return 1; }
  local entry
  entry=$(uninstall_entry "$uninstall_key")
  local wanted
  wanted=$(printf '%s\n' "DisplayIcon=C:\\users\\$user\\AppData\\Local\\Programs\\Sorvane\\Sorvane.exe" \
    "DisplayName=Sorvane" "DisplayVersion=1.00" \
    "InstallLocation=C:\\users\\$user\\AppData\\Local\\Programs\\Sorvane" \
    "NoModify=0x1" "NoRepair=0x1" "Publisher=Sorvane developers" \
    "QuietUninstallString=\"C:\\users\\$user\\AppData\\Local\\Programs\\Sorvane\\Uninstall.exe\" /S" \
    "UninstallString=\"C:\\users\\$user\\AppData\\Local\\Programs\\Sorvane\\Uninstall.exe\"" | sort)
  local size
  size=$(sed -n 's/^EstimatedSize=//p' <<<"$entry")
  [ "$(grep -v '^EstimatedSize=' <<<"$entry")" = "$wanted" ] ||
    { detail="uninstall entry: $(tr '\n' '|' <<<"$entry")"; return 1; }
  # In KiB: the program, the hook, the read-me, the settings and the uninstaller.
  [[ $size == 0x* ]] && [ $((size)) -ge 100 ] && [ $((size)) -le 400 ] ||
    { detail="EstimatedSize $size"; return 1; }
  [ -z "$(uninstall_entry 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane')" ] ||
    { detail="an uninstall entry for every user"; return 1; }

  local target folder
  { read -r target; read -r folder; } < <(shortcut_target "$shortcut")
  [ "$target" = "C:\\users\\$user\\AppData\\Local\\Programs\\Sorvane\\Sorvane.exe" ] &&
    [ "$folder" = "C:\\users\\$user\\AppData\\Local\\Programs\\Sorvane" ] ||
    { detail="the entry starts '$target' in '$folder'"; return 1; }
  # Started as the shell starts the entry: its program, in its folder.
  (cd "$(winepath -u "$folder" 2>/dev/null)" && exec wine "$target" >/dev/null 2>&1) &
  app_pid=$!
  expect "key label 11" shows driver key-text 10 "F11 (600s)" || return 1
  expect "F11" restarted driver press F11 10 600 || return 1
  # An installation while the program runs waits for it to close; silent, it ends with status 2.
  local status=0
  wine "$setup" /S </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || { detail="installing while the program runs: status $status"; return 1; }
  expect "window after that" found driver wait-window || return 1
  local x y
  read -r x y < <(frame_position)
  [ -n "$x" ] || { detail="no window"; return 1; }
  close_by close-box || return 1
  ini=$installed/Sorvane.ini
  expect "saved beside" "Top=$((y * 15)) Left=$((x * 15)) Front=" saved_window ||
    { detail="$detail; file: $(tr -d '\r' <"$ini" | tr '\n' '|')"; return 1; }

  # The user edits the file; a second installation over the first keeps it as it is.
  sed -i 's/^F1=10\r$/F1=25\r/' "$ini"
  cp "$ini" "$work/edited.ini"
  wine "$setup" /S </dev/null >/dev/null 2>&1 || { detail="the second installation failed"; return 1; }
  cmp -s "$ini" "$work/edited.ini" || { detail="the second installation changed Sorvane.ini"; return 1; }
  [ "$(listing "$installed")" = "KeyHook.dll ReadMe.txt Sorvane.exe Sorvane.ini Uninstall.exe " ] ||
    { detail="installed again: $(listing "$installed")"; return 1; }

  # The uninstaller runs on from a copy of itself in the temporary folder, and the call returns
  # at once: wait for the state it leaves.
  wine "$installed/Uninstall.exe" /S </dev/null >/dev/null 2>&1
  local end=$((SECONDS + 90))
  while [ $SECONDS -lt $end ]; do
    [ "$(listing "$installed")" = "Sorvane.ini " ] && [ ! -e "$shortcut" ] &&
      [ -z "$(uninstall_entry "$uninstall_key")" ] && break
    sleep 0.1
  done
  [ "$(listing "$installed")" = "Sorvane.ini " ] ||
    { detail="left after the uninstall: $(listing "$installed")"; return 1; }
  cmp -s "$ini" "$work/edited.ini" || { detail="the uninstall changed Sorvane.ini"; return 1; }
  [ ! -e "$shortcut" ] || { detail="the Start-menu entry is left"; return 1; }
  [ -z "$(uninstall_entry "$uninstall_key")" ] || { detail="the uninstall entry is left"; return 1; }
}
