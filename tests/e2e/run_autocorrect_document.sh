#!/usr/bin/env bash
# AutoCorrect over a whole document in the running program: Tools > AutoCorrect on a document
# with five corrections asks about the first in its popup; AutoCorrect All accepts it and all
# the others, the end message is closed, and the document is saved. docconv reads the saved
# file back as text: it holds the corrections. One Ctrl+Z then gives back the original text.
#
#   run_autocorrect_document.sh QUORVELL DOCCONV WORKDIR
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
doc=$work/five.rtf
original1="We saw teh cat adn teh dog."
original2="They recieve a seperate copy."
corrected1="We saw the cat and the dog."
corrected2="They receive a separate copy."
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\lang1033 %s\\par %s\\par}' "$original1" "$original2" >"$doc"
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n 2 "$work/saved.txt" | tr -d '\r')
  [ "$saved_text" = "$(printf '%s\n' "$@")" ]
}
text_is "$original1" "$original2" || fail "docconv does not read the document: $(printf '%q' "$saved_text")"

popup() { xdotool search --onlyvisible --name '^AutoCorrect: ' 2>/dev/null | head -n 1; }
# Tools (Alt+T), AutoCorrect (C); the command is enabled once the window shows the document.
asked() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers alt+t
  sleep 0.3
  xdotool key --clearmodifiers c
  wait_for 5 popup
}
wait_for $cap asked || fail "Tools > AutoCorrect showed no question: $(cat "$work/quorvell.log")"
pw=$(popup)
timeout $cap xdotool windowactivate --sync "$pw" 2>/dev/null || xdotool windowfocus --sync "$pw" || true
xdotool key --clearmodifiers alt+u  # AutoCorrect All
completed() { xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -n 1; }
wait_for $cap completed || fail "no \"AutoCorrect complete.\" message: $(cat "$work/quorvell.log")"
iw=$(completed)
xdotool windowactivate --sync "$iw" 2>/dev/null || xdotool windowfocus --sync "$iw" || true
xdotool key --clearmodifiers Return
wait_for $cap sh -c '[ -z "$(xdotool search --onlyvisible --name "^Information$" 2>/dev/null)" ]' ||
  fail "the message stayed open"
timeout $cap xdotool windowfocus --sync "$wid" || true

save_and_expect() {
  xdotool key --clearmodifiers ctrl+s
  wait_for $cap text_is "$@" ||
    fail "after Ctrl+S the file begins with: $(printf '%q' "$saved_text"); expected: $(printf '%q ' "$@")"
}
save_and_expect "$corrected1" "$corrected2"
xdotool key --clearmodifiers ctrl+z
save_and_expect "$original1" "$original2"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: five corrections made by AutoCorrect All, saved, and undone with one Undo"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
