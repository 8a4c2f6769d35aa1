#!/usr/bin/env bash
# Insert > Picture in the running program, under a virtual X display in a home of its own: a
# two-frame GIF (its first frame magenta, the second green) and a Group 4 TIFF page (a black
# block on white), both made here with ImageMagick and libtiff's tiffcp, are chosen in the Open
# Picture dialog one after the other; the window then shows the GIF's first frame in the colour
# ImageMagick reads from it, never the second, and the black block of the fax page.
#
#   run_insert_picture.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool, ImageMagick or tiffcp missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool import convert tiffcp
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}' '\f0\fs24 Pictures:\par}' >"$doc"
convert -size 160x100 xc:'#ff00ff' \( -size 160x100 xc:'#00ff00' \) -loop 0 "$work/frames.gif"
convert -size 200x120 xc:white -fill black -draw "rectangle 20,20 179,99" -monochrome -type Bilevel -depth 1 \
  -compress none "$work/page-none.tif"
tiffcp -c g4 "$work/page-none.tif" "$work/page.tif"
# The colour of the GIF's first frame as ImageMagick reads it.
first=$(convert "$work/frames.gif[0]" -format "%[pixel:p{10,10}]" info:)
cd "$work"

start_program "$work/quorvell.log"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended early: $(cat "$work/quorvell.log")"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

count() { convert "$work/shot.png" -fuzz 6% -fill black +opaque "$1" -fill white -opaque "$1" -format "%[fx:round(mean*w*h)]" info:; }
# Pixels near black (the text too, counted before the pictures come).
dark() { convert "$work/shot.png" -colorspace gray -threshold 8% -negate -format "%[fx:round(mean*w*h)]" info:; }
grab() { import -silent -window "$wid" "$work/shot.png"; }
text=0
shown() {
  grab
  text=$(convert "$work/shot.png" -colorspace gray -threshold 25% -negate -format "%[fx:round(mean*w*h)]" info:)
  [ "$text" -gt 100 ]
}
wait_for $cap shown || fail "no text in the window within $cap s (see $work/shot.png)"
sleep 1
grab
black_before=$(dark)

# Insert > Picture..., the file name typed into the dialog's name box.
insert_picture() {
  xdotool key --clearmodifiers ctrl+End
  xdotool key --clearmodifiers alt+i
  sleep 0.5
  xdotool key p
  dialog() { xdotool search --onlyvisible --name '^Open Picture$' >/dev/null; }
  wait_for 30 dialog || fail "Insert > Picture showed no Open Picture dialog"
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  closed() { ! xdotool search --onlyvisible --name '^Open Picture$' >/dev/null; }
  wait_for 30 closed || fail "the Open Picture dialog stayed open after choosing $1"
}

insert_picture "$work/frames.gif"
magenta=0
gif_shown() { grab; magenta=$(count "$first"); [ "$magenta" -gt 4000 ]; }
wait_for 30 gif_shown || fail "the GIF's first frame ($first) is not on the page: $magenta pixels (see $work/shot.png)"
green=$(count "#00ff00")
[ "$green" -lt 100 ] || fail "the GIF's second frame is shown: $green green pixels"
cp "$work/shot.png" "$work/shot-gif.png"
echo "GIF: $magenta pixels of $first"

insert_picture "$work/page.tif"
black=0
tiff_shown() { grab; black=$(dark); [ "$black" -gt $((black_before + 8000)) ]; }
wait_for 30 tiff_shown || fail "the G4 page's black block is not on the page: $black black pixels, $black_before before (see $work/shot.png)"
echo "TIFF: $black black pixels, $black_before before"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
[ -z "${QV_E2E_REMOVE_WORKDIR:-}" ] || rm -rf "$work"
echo "passed"
