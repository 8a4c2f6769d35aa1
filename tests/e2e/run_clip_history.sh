#!/usr/bin/env bash
# The clipboard history as the user meets it: another program (the tests' clipcopy) copies a
# text, then another text; the running program has captured both, and Edit > Paste from History
# pastes the earlier one into the document, which saved and read back by docconv begins with it.
#
#   run_clip_history.sh QUORVELL DOCCONV CLIPCOPY DOCUMENT WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 QUORVELL DOCCONV CLIPCOPY DOCUMENT WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") clipcopy=$(realpath "$3") document=$(realpath "$4")
work=$(realpath -m "$5")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
# Ctrl+S of a document in a temporary folder asks where to save it instead.
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$3" "$4" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
cp "$document" "$doc"
cd "$work"

start_program "$work/quorvell.log"
[ -n "$wid" ] || fail "no Quorvell window"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n 1 "$work/saved.txt" | tr -d '\r')
  [ "$saved_text" = "$1" ]
}
# The same for a paste at the start: smart spacing may put a space after the pasted text.
pasted_before_text() {
  text_is "$1Chapter One" || [ "$saved_text" = "$1 Chapter One" ]
}
wait_for $cap text_is "Chapter One" || fail "docconv does not read the document: $(printf '%q' "$saved_text")"

# Another program copies the text $1 and keeps the clipboard until the next copy takes it.
copy_elsewhere() {
  "$clipcopy" "$1" >"$work/clipcopy-$2.log" 2>&1 &
  wait_for $cap grep -q copied "$work/clipcopy-$2.log" || fail "clipcopy did not copy: $(cat "$work/clipcopy-$2.log")"
}

# Edit > Paste from History, entry $1 (a missing entry leaves the menu, closed by Escape), then
# Ctrl+S: true when the saved document begins with $2.
pasted_from_history() {
  timeout $cap xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+e
  xdotool key y "$1"
  xdotool key Escape Escape
  xdotool key --clearmodifiers ctrl+s
  wait_seconds 20 pasted_before_text "$2" && return 0
  # Another entry was pasted (the history had not caught up yet): undone for the next try.
  text_is "Chapter One" || undo_paste
  return 1
}
undo_paste() {
  xdotool key --clearmodifiers ctrl+z
  xdotool key --clearmodifiers ctrl+s
  wait_for $cap text_is "Chapter One" || fail "the paste was not undone: $(printf '%q' "$saved_text")"
}

# Another program copies $1 until the history has it: a copy the program missed (its read of
# the clipboard can time out on a loaded machine) is made again.
copied_into_history() {
  local try
  for try in 1 2 3; do
    copy_elsewhere "$1" "$2-$try"
    wait_seconds 90 pasted_from_history 1 "$1" && return 0
  done
  return 1
}

copied_into_history "Earlier clip text" 1 ||
  fail "the first copy never reached the history: the document begins with $(printf '%q' "$saved_text")"
undo_paste
copied_into_history "Later clip text" 2 ||
  fail "the second copy never reached the history: the document begins with $(printf '%q' "$saved_text")"
undo_paste
pasted_from_history 2 "Earlier clip text" ||
  fail "Paste from History did not paste the earlier text: the document begins with $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: two copies of another program captured, the earlier pasted again from the history"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
