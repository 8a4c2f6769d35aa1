#!/usr/bin/env bash
# Draws the small bullet and check-mark pictures a new clip library gets (CLIPLIB/CLIP23.png to
# CLIP28.png, listed in CLIPLIB/INDEX.txt under "Images/Bullets" and "Images/Checkmarks") with
# ImageMagick's drawing primitives. Run by hand after changing them; the build embeds the PNGs.
set -euo pipefail
cd "$(dirname "$0")/CLIPLIB"
draw() {  # file, drawing arguments
  local file=$1
  shift
  convert -size 16x16 xc:none "$@" -strip -define png:color-type=6 "PNG32:$file"
}
draw CLIP23.png -fill '#2a6fd6' -stroke '#173f7a' -draw 'circle 7.5,7.5 7.5,1.5' -fill '#9cc2f5' -stroke none -draw 'circle 5.5,5.5 5.5,4'
draw CLIP24.png -fill '#3aa33a' -stroke '#1e5c1e' -draw 'circle 7.5,7.5 7.5,1.5' -fill '#a8e0a8' -stroke none -draw 'circle 5.5,5.5 5.5,4'
draw CLIP25.png -fill '#d63a2a' -stroke '#7a1f17' -draw 'polygon 7.5,1 14,7.5 7.5,14 1,7.5'
draw CLIP26.png -fill '#f0a020' -stroke '#8a5a10' -draw 'rectangle 3,3 12,12'
draw CLIP27.png -fill none -stroke '#2e9a2e' -strokewidth 2.5 -draw 'polyline 2,8 6,12 14,3'
draw CLIP28.png -fill none -stroke '#c62a2a' -strokewidth 2.5 -draw 'line 3,3 12,12' -draw 'line 12,3 3,12'
