#!/usr/bin/env bash
# The font size box of the Formatting toolbar in the running program: a document at 16 pt is
# opened and all of it selected; the size box's key (Ctrl+Shift+P) puts the keyboard in the
# box, 14 and Enter set 14 pt on the selection (the saved file says so), and one Undo brings
# the 16 pt back.
#
#   run_toolbar_boxes.sh QUORVELL DOCCONV WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DOCCONV WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/sizes.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}}\\f0\\fs32 some words\\par}\n' > "$doc"
cd "$work"

start_program "$work/quorvell.log"
[ -n "$wid" ] || fail "no Quorvell window"
xdotool windowsize --sync "$wid" 1000 700 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
sleep 1

# The saved document's size of "some words", in points.
saved_size() {
  cp "$doc" "$work/copy.rtf"
  "$docconv" "$work/copy.rtf" "$work/saved.htm" htm >/dev/null 2>&1 || return 1
  grep -q 'some words' "$work/saved.htm" || return 1
  grep -Eio 'font-size: *[0-9.]+pt' "$work/saved.htm" | sed 's/[^0-9.]//g' | sort -u | tr '\n' ' '
}
saved_is() { [ "$(saved_size)" = "$1 " ]; }

xdotool key --clearmodifiers ctrl+a
sleep 0.3
xdotool key --clearmodifiers ctrl+shift+p
sleep 0.5
xdotool type --delay 50 14
xdotool key --clearmodifiers Return
sleep 0.5
xdotool key --clearmodifiers ctrl+s
wait_for $cap saved_is 14 || fail "the saved document is not at 14 pt: $(saved_size)"
echo "14 pt set from the size box"

xdotool key --clearmodifiers ctrl+z
sleep 0.3
xdotool key --clearmodifiers ctrl+s
wait_for $cap saved_is 16 || fail "after one Undo the document is not at 16 pt again: $(saved_size)"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the size box sets the size of the selection and one Undo takes it back"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
