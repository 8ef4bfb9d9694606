#!/usr/bin/env bash
# Draws the program's icon (a white window with a cyan title bar and a grey shadow) at 16, 32
# and 48 pixels, and packs all three into sorvane.ico as PNG images (read by Windows since
# Vista): a third of the size of the same pictures as bitmaps, which the program's size limit
# needs, and a 48-pixel picture for the large icon at 150 %. The results are committed; run
# this only to change the picture (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"
draw() {  # size
  local s=$1 sh=$(( $1 / 8 )) bar=$(( $1 / 4 ))
  local w=$(( s - sh - 1 ))
  convert -size "${s}x${s}" xc:none \
    -fill '#808080' -draw "rectangle $sh,$sh $((w + sh)),$((w + sh))" \
    -fill white -stroke black -strokewidth 1 -draw "rectangle 0,0 $w,$w" \
    -fill '#00C0E0' -stroke black -draw "rectangle 0,0 $w,$bar" \
    PNG32:"sorvane-$s.png"
}
for s in 16 32 48; do draw "$s"; done

# Little-endian numbers as printf escapes.
u8() { printf '\\x%02x' "$1"; }
u16() { u8 $(($1 & 255)); u8 $(($1 >> 8 & 255)); }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16)); }
sizes=(16 32 48)
{
  header="$(u16 0)$(u16 1)$(u16 ${#sizes[@]})"
  offset=$((6 + 16 * ${#sizes[@]}))
  for s in "${sizes[@]}"; do
    bytes=$(stat -c %s "sorvane-$s.png")
    # width, height, no palette, reserved, one plane, 32 bits, then where the image lies
    header+="$(u8 "$s")$(u8 "$s")$(u8 0)$(u8 0)$(u16 1)$(u16 32)$(u32 "$bytes")$(u32 "$offset")"
    offset=$((offset + bytes))
  done
  printf '%b' "$header"
  for s in "${sizes[@]}"; do cat "sorvane-$s.png"; done
} >sorvane.ico
