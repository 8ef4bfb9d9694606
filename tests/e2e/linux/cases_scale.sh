# The window at each display scale. Sourced by run_case.sh.
# cases at 96 120 144 192 dpi: dpi
# cases under xfwm4 icewm at 192 dpi: dpi

# The window on a desktop at SORVANE_E2E_DPI: the layout's logical pixels drawn as device
# pixels of that scale, positions still 15 twips to the device pixel.

# A label's rectangle in screen pixels: logical x y w h of the client area, each edge scaled.
# Sets RX RY RW RH.
device_rect() {
  local dpi=$SORVANE_E2E_DPI
  RX=$(to_device "$1" "$dpi") RY=$(to_device "$2" "$dpi")
  RW=$(($(to_device $(($1 + $3)) "$dpi") - RX)) RH=$(($(to_device $(($2 + $4)) "$dpi") - RY))
  RX=$((CX + RX)) RY=$((CY + MENU + RY))
}

# The text of a label lies whole inside the rectangle x y w h (its inside, within the border):
# some ink, none on the rectangle's outer rows and columns, where the clip would have cut it.
# Boxes given after the rectangle (x y w h each) hold lines that are no text.
text_whole() {
  local what=$1 x=$2 y=$3 w=$4 h=$5 ink
  shift 5
  ink=$(probe ink "$x" "$y" "$w" "$h" "$@")
  [ "$ink" != none ] || fail "$what: no text in $x $y $w $h"
  local left top right bottom
  read -r left top right bottom <<<"$ink"
  ((left > x && top > y && right < x + w - 1 && bottom < y + h - 1)) ||
    fail "$what: text cut: ink $ink in $x $y $w $h"
}

# The open drop-down has drawn its two entries and the divider between them: sets BANDS.
menu_drawn() { read_bands && [ "$(wc -l <<<"$BANDS")" = 3 ]; }
pixel_is() { [ "$(probe pixel "$1" "$2")" = "$3" ]; }

case_dpi() {
  local dpi=${SORVANE_E2E_DPI:?the DPI of the case}
  local t menu
  t=$(line_thickness "$dpi") menu=$(to_device 24 "$dpi")
  install_app "[FTimer]" "F1=4" "F2=9999" "F3=600" "F10=120" "F12=45" "[Window]" "Top=1500" \
    "Left=3000"
  start_app
  poll $TIMEOUT frame_is 200 100 || fail "frame at $FX $FY, wanted 200 100"
  [ "$CW $CH" = "$CLIENT_W $((menu + CLIENT_H))" ] ||
    fail "window $CW x $CH, wanted $CLIENT_W x $CLIENT_H below a menu bar of $menu"
  local hints
  hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
  grep -q "minimum size: $CW by $CH" <<<"$hints" && grep -q "maximum size: $CW by $CH" <<<"$hints" ||
    fail "size hints: $hints"

  # The etched separator: two bands a line thick at the top of the client area, right across.
  local dark=$((CY + MENU)) light=$((CY + MENU + $(line_start 1 "$dpi"))) x i
  poll $TIMEOUT pixel_is "$CX" "$dark" "128 128 128" || fail "the window did not draw"
  for x in 0 $((CW / 2)) $((CW - 1)); do
    for ((i = 0; i < t; i++)); do
      [ "$(probe pixel $((CX + x)) $((dark + i)))" = "128 128 128" ] || fail "dark band at $x +$i"
      [ "$(probe pixel $((CX + x)) $((light + i)))" = "255 255 255" ] || fail "light band at $x +$i"
    done
    [ "$(probe pixel $((CX + x)) $((light + t)))" = "212 208 200" ] || fail "below the bands at $x"
  done

  # Whole texts, the widest a time label shows among them: F2's bar runs, its cover at none for
  # long; every other cover hides its bar whole, its outline on the bar's.
  xdotool key F2
  device_rect 88 32 100 17
  probe wait-cyan "$RX" $((RY + $(to_device 2 "$dpi"))) "$RW" $((RW - 2 * t)) $TIMEOUT ||
    fail "F2 shows no full bar"
  local row bx by bw bh
  for row in $(seq 0 11); do
    device_rect 8 $((8 + 24 * row)) 77 17
    text_whole "key $((row + 1))" $((RX + t)) $((RY + t)) $((RW - 2 * t)) $((RH - 2 * t))
    device_rect 88 $((8 + 24 * row)) 100 17
    bx=$RX by=$RY bw=$RW bh=$RH
    device_rect 88 $((12 + 24 * row)) 100 17
    text_whole "time $((row + 1))" "$RX" "$RY" "$RW" "$RH" "$bx" "$by" "$t" "$bh" \
      $((bx + bw - t)) "$by" "$t" "$bh" "$bx" $((by + bh - t)) "$bw" "$t"
  done

  # F1's bar, 4 seconds: whole inside its outline at the key, a quarter hidden by its cover
  # (whose own outline is its right edge) after one tick.
  device_rect 88 8 100 17
  local probe_y=$((RY + $(to_device 2 "$dpi"))) cover
  cover=$(($(to_device 113 "$dpi") - $(to_device 88 "$dpi")))
  # The full bar lasts until the next tick, which may come at once: pressed again until seen.
  f1_full() {
    xdotool key F1
    probe wait-cyan "$RX" "$probe_y" "$RW" $((RW - 2 * t)) 0.5 "$t"
  }
  poll $TIMEOUT f1_full || fail "F1: no full bar: $(probe cyan "$RX" "$probe_y" "$RW")"
  # A quarter shows for one second only; a machine too busy to look within it presses again.
  f1_quarter() {
    probe wait-cyan "$RX" "$probe_y" "$RW" $((RW - cover - t)) 2.5 "$cover" && return 0
    xdotool key F1
    return 1
  }
  poll $TIMEOUT f1_quarter || fail "F1: no quarter hidden: $(probe cyan "$RX" "$probe_y" "$RW")"

  # The in-front switch: the check mark shows, and the frame stays where it is, as large.
  local frame="$FX $FY $FW $FH" unmarked mark_w
  mark_w=$(to_device 24 "$dpi")
  open_menu
  poll $TIMEOUT menu_drawn || fail "drop-down: $BANDS"
  unmarked=$(probe dark $((PX + 4)) $((PY + 4)) "$mark_w" $((PH / 3)))
  # Its captions at the scale too: the first entry's text at least 10 logical pixels tall.
  local top bottom
  read -r top bottom _ < <(sed -n 1p <<<"$BANDS")
  ((bottom - top + 1 >= $(to_device 10 "$dpi"))) || fail "drop-down captions unscaled: $BANDS"
  click_band 1
  poll $TIMEOUT is_above || fail "not in front after the switch: $(net_wm_state)"
  wm_caught_up
  read_geometry
  [ "$FX $FY $FW $FH" = "$frame" ] || fail "in front: frame $FX $FY $FW $FH, was $frame"
  open_menu
  poll $TIMEOUT menu_drawn || fail "drop-down: $BANDS"
  [ "$(probe dark $((PX + 4)) $((PY + 4)) "$mark_w" $((PH / 3)))" -gt "$unmarked" ] ||
    fail "no check mark"
  click_band 1
  poll $TIMEOUT not_above || fail "still in front after switching back: $(net_wm_state)"
  wm_caught_up
  read_geometry
  [ "$FX $FY $FW $FH" = "$frame" ] || fail "in front off: frame $FX $FY $FW $FH, was $frame"

  # Moved, closed and opened again: the same place, 15 twips to the pixel.
  xdotool windowmove "$WID" 321 234
  poll $TIMEOUT frame_is 321 234 || read_geometry
  local at="$FX $FY"
  probe close "$WID"
  wait_exit 0
  [ "$(ini_value Window Top),$(ini_value Window Left)" = "$((FY * 15)),$((FX * 15))" ] ||
    fail "saved: $(cat "$INI")"
  start_app
  poll $TIMEOUT frame_is $at || fail "reopened at $FX $FY, wanted $at"
  [ "$CW $CH" = "$CLIENT_W $((menu + CLIENT_H))" ] || fail "reopened as $CW x $CH"
  probe close "$WID"
  wait_exit 0
}
