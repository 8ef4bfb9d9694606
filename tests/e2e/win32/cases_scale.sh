# The window at each display scale (Wine's LogPixels), and a change of DPI while it runs.
# Sourced by case.sh.
# cases: dpi_change_redraws_at_new_scale
# cases at 96 120 144 192 dpi: window_drawn_at_scale in_front_keeps_the_window_in_place

# The window at a display scale, run once for each DPI the prefix is set to. What each
# DPI gives in device pixels: the client area; a 4-second bar after its key and tick by tick (the
# first and last cyan pixel from the bar's left edge, the cover's edge a quarter further each
# tick); a 10-second bar after three ticks.
scale_expected() {
  case $1 in
    96) client="196 299" bar4="1-98 25-98 50-98 75-98 none" bar10="30-98" ;;
    120) client="245 374" bar4="1-123 31-123 62-123 94-123 none" bar10="38-123" ;;
    144) client="294 449" bar4="1-148 38-148 75-148 112-148 none" bar10="45-148" ;;
    192) client="392 598" bar4="2-197 50-197 100-197 150-197 none" bar10="60-197" ;;
    *) return 1 ;;
  esac
}

# Texts whole in their labels, the separator, the bars where the scale puts them; the screen kept
# as a picture when asked for at this DPI.
window_drawn_at_scale() {
  local dpi=$1 client bar4 bar10
  scale_expected "$dpi" || { detail="no expected values for $dpi DPI"; return 1; }
  durations | prepare_app
  start_app
  expect "DPI" "window $dpi system $dpi" driver dpi || return 1
  scaled_window "$client" "$bar4" "$bar10" || return 1
  if [ "$dpi" = "${scaled_screenshot_dpi:-}" ]; then
    local x y w h
    read -r _ x y w h _ < <(driver geometry)
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$scaled_screenshot"
  fi
}

# scaled_window <client> <bar4> <bar10>: what the window shows, at the DPI the driver expects.
scaled_window() {
  local geometry
  geometry=$(driver geometry)
  [[ $geometry == *" client $1 fixed" ]] || { detail="geometry: $geometry"; return 1; }
  expect separator etched driver separator || return 1
  expect "texts" whole driver texts-whole || return 1
  expect "borders" "thick as the scale" driver borders || return 1
  expect "key label 1" shows driver key-text 0 "F1  (10s)" || return 1
  expect "key label 12" shows driver key-text 11 "F12 (1.5s)" || return 1
  expect "time label 12" shows driver time-text 11 0 || return 1
  expect "bar 4 over four ticks" "$2" driver watch-bar 3 F4 || return 1
  expect "F1 F3 F6" pressed driver key F1 F3 F6 || return 1
  expect "bar 1 after three ticks" "$3" driver bar 0 "$3" || return 1
  expect "texts while rows run" whole driver texts-whole
}

# The in-front switch places the window where it stands, at its size.
in_front_keeps_the_window_in_place() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local before round
  before=$(driver geometry)
  for round in on off; do
    expect "pick 常に手前に表示 ($round)" picked driver pick 1 || return 1
    if [ "$round" = on ]; then
      expect "band" topmost driver topmost topmost || return 1
      expect "check mark" checked driver menu "常に手前に表示" - "閉じる" || return 1
    else
      expect "band back" normal driver topmost normal || return 1
      expect "no check mark" unchecked driver menu "常に手前に表示" - "閉じる" || return 1
    fi
    expect "window in front $round" "$before" driver geometry || return 1
  done
}

# The system tells the window of another DPI (as when it is moved to another monitor): it takes
# the suggested place and draws itself whole at the new scale, and back again. The system's own
# DPI stays 96, so the driver is told which DPI to expect.
dpi_change_redraws_at_new_scale() {
  durations | prepare_app
  start_app
  wait_painted || return 1
  local x y client bar4 bar10
  read -r x y < <(frame_position)
  expect "WM_DPICHANGED 144" "sent $x $y" driver dpi-changed 144 || return 1
  expect "place after the change" "$x $y" frame_position || return 1
  scale_expected 144
  local -x SORVANE_E2E_DPI=144
  scaled_window "$client" "$bar4" "$bar10" || return 1
  local before
  before=$(driver geometry)
  expect "pick 常に手前に表示" picked driver pick 1 || return 1
  expect "band" topmost driver topmost topmost || return 1
  expect "window in front" "$before" driver geometry || return 1
  expect "WM_DPICHANGED 96" "sent $x $y" driver dpi-changed 96 || return 1
  SORVANE_E2E_DPI=96
  scale_expected 96
  local geometry
  geometry=$(driver geometry)
  [[ $geometry == "frame $x $y "*" client $client fixed" ]] || { detail="back at 96: $geometry"; return 1; }
  expect "separator at 96" etched driver separator || return 1
  expect "texts at 96" whole driver texts-whole
}
