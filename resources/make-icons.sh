#!/usr/bin/env bash
# Draws the program's icon (a white window with a cyan title bar and a grey shadow) at 16, 32
# and 48 pixels, and packs 16 and 32 into sorvane.ico. The results are committed; run this
# only to change the picture (needs ImageMagick).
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
convert sorvane-16.png sorvane-32.png sorvane.ico
