#!/usr/bin/env bash
# Find and replace in the running program: a three-page document in which every line holds
# "colour" twice; Ctrl+H opens the find and replace window, "colour" and "color" are typed into
# its boxes and Replace All is pressed by its accelerator; the document saved with Ctrl+S, read
# by docconv, holds "color" everywhere, and after Ctrl+Z and another save "colour" again.
#
#   run_find_replace.sh QUORVELL DOCCONV WORKDIR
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
doc=$work/colour.rtf
{
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 '
  for i in $(seq 1 150); do printf 'The colour of line %d is a colour.\\par\n' "$i"; done
  printf '}'
} >"$doc"
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# How often a word stands in the saved document, as docconv reads it.
count=""
count_of() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  count=$({ grep -o "$1" "$work/saved.txt" || true; } | wc -l)
}
count_of colour && [ "$count" = 300 ] || fail "docconv does not read the document: $count"

# Every message shown (a window other than the main and the find window) is closed with Esc,
# then the document is saved with Ctrl+S until the file holds the word that often. Esc goes to
# no other window: while Replace All runs it would stop it.
saved_with() {
  local w
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$w" = "$wid" ] || [ "$w" = "${fid:-}" ] && continue
    xdotool windowfocus --sync "$w" 2>/dev/null && xdotool key Escape || true
  done
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers ctrl+s
  count_of "$1" && [ "$count" = "$2" ]
}

find_window() { xdotool search --onlyvisible --name '^Find / Replace$' 2>/dev/null | head -n 1; }
find_window_shown() { [ -n "$(find_window)" ]; }
xdotool key --clearmodifiers ctrl+h
wait_for $cap find_window_shown || fail "Ctrl+H showed no Find / Replace window"
fid=$(find_window)
timeout $cap xdotool windowfocus --sync "$fid" || fail "the Find / Replace window did not take the focus"
xdotool type --delay 40 colour
xdotool key --clearmodifiers alt+r
xdotool type --delay 40 color
xdotool key --clearmodifiers alt+a
wait_for $cap saved_with color 300 || fail "after Replace All the saved file holds \"color\" $count times"
count_of colour
[ "$count" = 0 ] || fail "\"colour\" is left $count times"

xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers ctrl+z
wait_for $cap saved_with colour 300 || fail "after Ctrl+Z the saved file holds \"colour\" $count times"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: replaced all, saved and undone in the running program"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
