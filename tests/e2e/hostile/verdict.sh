# A hostile case's settings file, for both programs' runs: laid before the program starts, and
# what it must hold once the program has closed. Sourced; HERE is the hostile folder.
# The settings cases are the rows of make_files.py's cases.tsv; the cases of hook libraries,
# functions of both programs' runs, are these (CMakeLists.txt reads the list from here):
hook_cases="decoy_without_library decoy_with_library other_keys_not_forwarded"

# lay_settings KIND NAME INI BEFORE: the case's file (or folder, or nothing) at INI, and a copy
# of the file as it was at BEFORE.
lay_settings() {
  local kind=$1 name=$2 ini=$3 before=$4
  rm -f "$before"
  case $kind in
    missing) ;;
    folder) mkdir "$ini" && echo "not settings" >"$ini/inside" ;;
    *) cp "$FILES/$name.ini" "$ini" && cp "$ini" "$before" ;;
  esac
}

# settings_box KIND: what the one warning box at start-up says for a file that is there but cannot
# be read (nothing is then saved to it); empty for every other kind, which shows no box.
settings_box() {
  case $1 in
    folder | unreadable) echo "The settings could not be read from" ;;
  esac
}

# closing_box KIND: what the one warning box at the close says for a file that is there and was
# read but may not be written (read-only, or in a folder the user may not write); empty for every
# other kind.
closing_box() {
  case $1 in
    readonly-file | readonly-folder) echo "The settings were not saved to" ;;
  esac
}

# settings_verdict KIND INI BEFORE TOP LEFT FRONT: quiet when the file is as it must be; otherwise
# prints what is wrong and fails. TOP and LEFT are the expected values ("-": not written), FRONT
# "above" when the window was in front.
settings_verdict() {
  local kind=$1 ini=$2 before=$3 top=$4 left=$5 front=$6 want=()
  case $kind in
    folder)
      [ -d "$ini" ] && [ "$(ls -A "$ini")" = inside ] || { echo "the folder was touched"; return 1; }
      ;;
    missing) python3 "$HERE/check_settings.py" - "$ini" --front "" ;;
    unreadable | readonly-file | readonly-folder)
      python3 "$HERE/check_settings.py" --unchanged "$before" "$ini"
      ;;
    *)
      [ "$top" = - ] || want+=(--top "$top")
      [ "$left" = - ] || want+=(--left "$left")
      if [ "$front" = above ]; then want+=(--front True); else want+=(--front ""); fi
      python3 "$HERE/check_settings.py" "$before" "$ini" "${want[@]}"
      ;;
  esac
}
