#!/usr/bin/env bash
# The toolbars' context menu in the running program: a right click on the Standard toolbar
# opens it, and its Standard item (the S key) hides that toolbar, so the Formatting toolbar
# under it moves up a row (its Bold button found on the screen by its picture); the same again
# brings the Standard toolbar back and the Bold button returns to its place.
#
#   run_toolbar_options.sh QUORVELL TANGO_FOLDER WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or ImageMagick missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL TANGO_FOLDER WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") tango=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool import convert compare
[ -f "$tango/16x16/actions/format-text-bold.png" ] || { echo "skipped: no Tango icons in $tango"; exit 77; }
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$3"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/plain.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\f0 plain text\\par}\n' > "$doc"
cd "$work"

start_program "$work/quorvell.log"
[ -n "$wid" ] || fail "no Quorvell window"
xdotool windowsize --sync "$wid" 1000 700 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

settled() {
  import -silent -window "$wid" "$work/shot-new.png"
  local same=1
  cmp -s "$work/shot.png" "$work/shot-new.png" 2>/dev/null || same=0
  mv "$work/shot-new.png" "$work/shot.png"
  [ $same = 1 ]
}
wait_for $cap settled || fail "the window did not settle within $cap s"

# Where the Bold picture is in the window's top ("x y"; empty when not found).
bold_png=$tango/16x16/actions/format-text-bold.png
convert "$bold_png" -alpha extract -threshold 37% "$work/mask.png"
bold_at() {
  import -silent -window "$wid" "$work/now.png"
  convert "$work/now.png" -crop 700x160+0+0 +repage "$work/top.png"
  local background found
  background=$(convert "$work/now.png" -format "%[pixel:p{997,45}]" info:)
  convert -size 16x16 "xc:$background" "$bold_png" -composite "$work/flat.png"
  convert -size 16x16 "xc:$background" "$work/flat.png" "$work/mask.png" -composite "$work/needle.png"
  found=$(compare -metric RMSE -subimage-search -dissimilarity-threshold 1 "$work/top.png" "$work/needle.png" null: 2>&1 || true)
  echo "$found" | sed -n 's/.* @ \([0-9]*\),\([0-9]*\).*/\1 \2/p'
}

first=$(bold_at)
[ -n "$first" ] || fail "the Bold button was not found"
read -r bx by <<< "$first"
echo "Bold picture at $bx,$by"

# The Standard toolbar is the row above the Formatting one.
toggle_standard() {
  xdotool mousemove --window "$wid" 12 $((by - 14)) click 3
  sleep 0.8
  xdotool key --clearmodifiers s
}
moved_up() { local at; at=$(bold_at); [ -n "$at" ] && [ "${at#* }" -lt "$by" ]; }
back_in_place() { [ "$(bold_at)" = "$bx $by" ]; }

toggle_standard
wait_for 30 moved_up || fail "hiding the Standard toolbar did not move the Formatting toolbar up: $(bold_at)"
echo "the Standard toolbar is hidden: Bold at $(bold_at)"
read -r _ by_hidden <<< "$(bold_at)"
# Its row is gone: the context menu of the Formatting row (on its Bold button: the row starts
# with the style box, whose own menu is the text box's) brings it back.
xdotool mousemove --window "$wid" $((bx + 8)) $((by_hidden + 8)) click 3
sleep 0.8
xdotool key --clearmodifiers s
wait_for 30 back_in_place || fail "showing the Standard toolbar again did not bring the Bold button back: $(bold_at)"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the toolbars' context menu hides and shows the Standard toolbar"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
