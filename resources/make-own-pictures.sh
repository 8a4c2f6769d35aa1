#!/usr/bin/env bash
# Draws our own command pictures (ToolbarOwnPictures16.png, ToolbarOwnPictures32.png) from
# ToolbarOwnPictures.txt with ImageMagick and DejaVu Sans Bold. Run by hand after changing the
# list; the build reads the two PNG files.
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 32; do
  n=0
  files=()
  while IFS=$'\t' read -r colour label; do
    [[ "$colour" =~ ^#[0-9a-fA-F]{6}$ ]] || continue
    len=${#label}
    pt=$(( size * (len <= 1 ? 11 : len == 2 ? 8 : 6) / 16 ))
    f=$(printf '%s/%03d.png' "$tmp" "$n")
    convert -size ${size}x${size} xc:none -fill "$colour" \
      -draw "roundrectangle 0,0 $((size-1)),$((size-1)) $((size/5)),$((size/5))" \
      -font "$font" -pointsize "$pt" -fill white -gravity center -annotate +0+0 "$label" \
      -define png:color-type=6 "PNG32:$f"
    files+=("$f")
    n=$((n+1))
  done < ToolbarOwnPictures.txt
  convert "${files[@]}" +append -define png:color-type=6 "PNG32:ToolbarOwnPictures$size.png"
done
