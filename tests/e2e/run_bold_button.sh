#!/usr/bin/env bash
# The Bold button of the Formatting toolbar in the running program: a document holding one
# plain and one bold word is opened; the button is found on the screen by its picture. With
# the caret in the plain word the button is not pressed, moved into the bold word it is, and
# back again it is not: the button follows the caret. With the paragraph selected a click on
# the button makes all of it bold (the saved file says so) and the button shows pressed.
#
#   run_bold_button.sh QUORVELL DOCCONV TANGO_FOLDER WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or ImageMagick missing).
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 QUORVELL DOCCONV TANGO_FOLDER WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") tango=$(realpath "$3") work=$(realpath -m "$4")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool import convert compare
[ -f "$tango/16x16/actions/format-text-bold.png" ] || { echo "skipped: no Tango icons in $tango"; exit 77; }
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$3" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/bold.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\f0\\fs32 plain {\\b bold}\\par}\n' > "$doc"
cd "$work"

start_program "$work/quorvell.log"
[ -n "$wid" ] || fail "no Quorvell window"
xdotool windowsize --sync "$wid" 1000 700 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# The window once its picture stops changing and shows text.
settled() {
  import -silent -window "$wid" "$work/shot-new.png"
  local same=1
  cmp -s "$work/shot.png" "$work/shot-new.png" 2>/dev/null || same=0
  mv "$work/shot-new.png" "$work/shot.png"
  [ $same = 1 ]
}
wait_for $cap settled || fail "the window did not settle within $cap s"

# The Bold picture as the button shows it (its edge pixels either drawn or left out), on the
# colour of the toolbars (right of the rows, beyond the last button), searched in the
# window's top.
convert "$work/shot.png" -crop 700x160+0+0 +repage "$work/top.png"
background=$(convert "$work/shot.png" -format "%[pixel:p{997,45}]" info:)
bold_png=$tango/16x16/actions/format-text-bold.png
convert -size 16x16 xc:'#efefef' "$bold_png" -composite "$work/flat.png"
convert "$bold_png" -alpha extract -threshold 37% "$work/mask.png"
convert -size 16x16 "xc:$background" "$work/flat.png" "$work/mask.png" -composite "$work/needle.png"
found=$(compare -metric RMSE -subimage-search -dissimilarity-threshold 1 "$work/top.png" "$work/needle.png" null: 2>&1 || true)
at=$(echo "$found" | sed -n 's/.* @ \([0-9]*\),\([0-9]*\).*/\1 \2/p')
[ -n "$at" ] || fail "the Bold button was not found: $found"
read -r bx by <<< "$at"
cx=$((bx + 8)) cy=$((by + 8))
echo "Bold picture at $bx,$by ($found)"

# The button's face, grabbed with the pointer away from it.
face() {
  xdotool mousemove --window "$wid" 990 690
  sleep 0.3
  import -silent -window "$wid" -crop "23x22+$((cx - 11))+$((cy - 11))" +repage "$work/$1.png"
}
same_face() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = "0" ]; }
wait_face() {  # waits until the face grabbed as $1 is (same) or is not (differs) the face $3
  local i
  for i in $(seq 1 50); do
    face "$1"
    if [ "$2" = same ]; then same_face "$1" "$3" && return 0; else same_face "$1" "$3" || return 0; fi
  done
  return 1
}

xdotool key --clearmodifiers ctrl+Home
sleep 0.5
face plain
xdotool key --clearmodifiers End Left Left
wait_face bold differs plain || fail "the Bold button does not show pressed in bold text"
xdotool key --clearmodifiers Home
wait_face plain-again same plain || fail "the Bold button stays pressed in plain text"
echo "the button follows the caret"

# Select the paragraph's text and click the button: all of it becomes bold.
xdotool key --clearmodifiers Home shift+End
sleep 0.3
xdotool mousemove --window "$wid" "$cx" "$cy" click 1
xdotool key --clearmodifiers Home
wait_face clicked same bold || fail "after the click the plain word does not show the button pressed"
xdotool key --clearmodifiers ctrl+s
all_bold() {
  cp "$doc" "$work/copy.rtf"
  "$docconv" "$work/copy.rtf" "$work/saved.htm" htm >/dev/null 2>&1 || return 1
  # Bold throughout: the paragraphs' style is bold and no text is set back to normal.
  grep -q 'plain bold' "$work/saved.htm" && grep -Eiq 'font-weight: *(bold|700)' "$work/saved.htm" &&
    ! grep -Eiq 'font-weight: *normal[^>]*>[^<]' "$work/saved.htm"
}
wait_for $cap all_bold || fail "the saved document does not show the plain word bold: $(cat "$work/saved.htm" 2>/dev/null | head -c 2000)"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the Bold button shows the caret's state and makes the selection bold"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
