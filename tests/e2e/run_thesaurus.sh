#!/usr/bin/env bash
# The thesaurus in the running program: Shift+F7 with the caret in "Happy" opens the Thesaurus
# window on the word with the synonyms of the English thesaurus data, and Replace puts the
# first synonym in its place, capitalised like the word. The saved file, turned into text by
# docconv, holds the synonym.
#
#   run_thesaurus.sh QUORVELL DOCCONV WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing, or the thesaurus
# data of mythes-en-us not installed).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DOCCONV WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
if [ ! -f /usr/share/mythes/th_en_US_v2.idx ]; then
  echo "skipped: the thesaurus data of mythes-en-us is not installed (scripts/setup.sh installs it)"
  exit 77
fi
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/happy.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\lang1033 Happy days\\par}' >"$doc"
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n 1 "$work/saved.txt" | tr -d '\r')
  [ "$saved_text" = "$1" ]
}
text_is "Happy days" || fail "docconv does not read the document: $(printf '%q' "$saved_text")"

thesaurus_window() { xdotool search --onlyvisible --name '^Thesaurus$' 2>/dev/null | head -n 1; }
# The caret stands at the start of the document, in "Happy"; the command is enabled once the
# window has shown the document.
opened() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers shift+F7
  wait_for 5 thesaurus_window
}
wait_for $cap opened || fail "Shift+F7 opened no Thesaurus window: $(cat "$work/quorvell.log")"
tid=$(thesaurus_window)
timeout $cap xdotool windowfocus --sync "$tid" || fail "the Thesaurus window did not take the focus"
xdotool key --clearmodifiers Return
wait_for $cap sh -c '[ -z "$(xdotool search --onlyvisible --name "^Thesaurus$" 2>/dev/null)" ]' ||
  fail "the Thesaurus window stayed open"
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers ctrl+s
wait_for $cap text_is "Blessed days" || {
  xdotool key --clearmodifiers ctrl+s
  wait_for 30 text_is "Blessed days"
} || fail "after Replace the file begins with: $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: Shift+F7 offered the synonyms of \"happy\" and Replace put \"Blessed\" in its place"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
