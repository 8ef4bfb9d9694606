# A copy with the mark beside it keeps its settings in the user's application-data folder: one
# deployed where its users cannot write reads the durations beside it, saves in
# %APPDATA%\Sorvane and restores from there; a copy without the mark keeps them beside itself.
# Sourced by case.sh.
# cases: marked_copy_in_a_read_only_folder_saves_in_the_users_folder
# cases: unmarked_copy_keeps_its_settings_beside_itself

# The user's settings file of a prefix's user.
users_settings() { echo "$1/drive_c/users/$2/AppData/Roaming/Sorvane/Sorvane.ini"; }

# Run as nobody, for whom the folder's mode means what it says.
marked_copy_in_a_read_only_folder_saves_in_the_users_folder() {
  durations | prepare_app
  : >"$app/settings-per-user"
  nobody_prefix || { detail="no user nobody that may run Wine on the display"; return 77; }
  chmod -R a+rX "$app"
  chmod 0555 "$app"
  local listing own
  listing=$(ls -l --time-style=full-iso "$app"; md5sum "$app"/*)
  own=$(users_settings "$nobody_home/prefix" nobody)
  [ ! -e "$own" ] || { detail="a user's file before the first start: $own"; return 1; }
  as=("${as_nobody[@]}")

  start_app
  expect "key label 1" shows driver key-text 0 "F1  (10s)" || return 1
  expect "key label 7" shows driver key-text 6 "F7  (3s)" || return 1
  expect "F2" restarted driver press F2 1 600 || return 1
  local x y
  read -r x y < <(frame_position)
  [ -n "$x" ] || { detail="no window"; return 1; }
  close_by close-box || return 1
  [ "$(ls -l --time-style=full-iso "$app"; md5sum "$app"/*)" = "$listing" ] ||
    { detail="the program's folder changed: $(ls -la "$app" | tr '\n' ' ')"; return 1; }
  { durations; window_position "$x" "$y"; } | sed 's/$/\r/' >"$work/expected.ini"
  cmp -s "$own" "$work/expected.ini" ||
    { detail="user's file: $(od -An -c "$own" 2>&1 | tr -s ' ' | tail -c 300)"; return 1; }

  # The next start reads the user's file, edited meanwhile, and saves there again.
  sed -i 's/^F1=10\r$/F1=25\r/; s/^Top=.*\r$/Top=1200\r/; s/^Left=.*\r$/Left=600\r/' "$own"
  start_app
  expect "key label 1 from the user's file" shows driver key-text 0 "F1  (25s)" || return 1
  expect "restored position" "40 80" frame_position || return 1
  close_by menu || return 1
  local saved
  saved=$(tr -d '\r' <"$own" | sed -n '/^\[Window\]/,$p' | tr '\n' ' ')
  [ "$saved" = "[Window] Top=1200 Left=600 Front= " ] || { detail="saved: $saved"; return 1; }
  [ "$(ls -l --time-style=full-iso "$app"; md5sum "$app"/*)" = "$listing" ] ||
    { detail="the program's folder changed at the second close"; return 1; }
}

unmarked_copy_keeps_its_settings_beside_itself() {
  durations | prepare_app
  start_app
  expect "key label 1" shows driver key-text 0 "F1  (10s)" || return 1
  local x y
  read -r x y < <(frame_position)
  [ -n "$x" ] || { detail="no window"; return 1; }
  close_by close-box || return 1
  expect "saved beside" "Top=$((y * 15)) Left=$((x * 15)) Front=" saved_window || return 1
  local users
  users=$(dirname "$(dirname "$(users_settings "$WINEPREFIX" "$(id -un)")")")
  [ -d "$users" ] || { detail="no application-data folder $users"; return 1; }
  [ ! -e "$users/Sorvane" ] || { detail="a folder $users/Sorvane was made"; return 1; }
}

# What a close writes for the window where it stands, after a file with no Window section.
window_position() { printf '[Window]\nTop=%s\nLeft=%s\nFront=\n' "$(($2 * 15))" "$(($1 * 15))"; }
