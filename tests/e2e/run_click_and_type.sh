#!/usr/bin/env bash
# Click & Type in the running program: with the option on (in the settings of the run's own
# home), a double click in the white space of the page below the only line of a document, in
# the right half of the text column, makes the placement the planner computes there (new empty
# paragraphs and a tab stop with a tab at the point), and the text typed next goes there. The
# saved file, turned into text by docconv, holds the typed word on a later line behind a tab.
#
#   run_click_and_type.sh QUORVELL DOCCONV WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or ImageMagick missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DOCCONV WORKDIR" >&2
  exit 64
fi
program=$(realpath "$1") docconv=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool import convert
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/line.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 First line\\par}' >"$doc"
# The settings of the run, in the user's registry file: Click & Type on, everything else as
# on a first start.
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
printf 'K\tSoftware\\Quorvell Word Processor\\Edit\nD\tClick&Type\t1\n' >>"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
chmod 600 "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
quorvell=$program
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# The visible part of the page: the bounding box of the white pixels, once the painting with
# text on it has settled.
page="" text=0 paper=0
painted() {
  import -silent -window "$wid" "$work/shot-new.png"
  paper=$(convert "$work/shot-new.png" -fill black +opaque white -fill white -opaque white -format "%[fx:round(mean*w*h)]" info:)
  text=$(convert "$work/shot-new.png" -colorspace gray -threshold 25% -negate -format "%[fx:round(mean*w*h)]" info:)
  page=$(convert "$work/shot-new.png" -fill black +opaque white -format "%@" info:)
  local same=1
  cmp -s "$work/shot.png" "$work/shot-new.png" || same=0
  mv "$work/shot-new.png" "$work/shot.png"
  [ "$paper" -gt 100000 ] && [ "$text" -gt 200 ] && [ $same = 1 ] && [ -n "$page" ]
}
wait_for $cap painted || fail "no painted page within $cap s (see $work/shot.png)"
IFS='x+' read -r pw ph px py <<<"$page"
[ "$pw" -gt 400 ] && [ "$ph" -gt 300 ] || fail "the visible page is too small: $page"
# Inside the text column's right half, well away from the right margin's alignment zone, and
# half-way down the visible page: far below the one line.
x=$((px + pw * 60 / 100)) y=$((py + ph / 2))
echo "page $page, double click at $x,$y"

saved_text=""
text_holds() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(tr -d '\r' <"$work/saved.txt")
  [ "$(head -n 1 <<<"$saved_text")" = "First line" ] || return 1
  # The typed word on a line of its own after at least one new empty paragraph, behind a tab.
  tail -n +3 <<<"$saved_text" | grep -qP '^\t+Typed$'
}

xdotool mousemove --window "$wid" "$x" "$y"
xdotool click --repeat 2 --delay 60 1
xdotool type --delay 40 Typed
xdotool key --clearmodifiers ctrl+s
wait_for $cap text_holds || {
  xdotool key --clearmodifiers ctrl+s
  wait_for 30 text_holds
} || fail "after the double click and typing the file holds: $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the double click placed the caret with a tab stop and tab, and the typing went there"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
