#!/usr/bin/env bash
# The program as the user meets it: started with a document under a virtual X display, in a
# home of its own (the user's settings and files are never touched), it shows the document
# paginated in its window; keys sent through the X server type "Hello", Enter and Backspace
# and save with Ctrl+S, then undo with Ctrl+Z and save again. Each saved file, turned into
# text by docconv, holds what was typed.
#
#   run_typing.sh QUORVELL DOCCONV DOCUMENT WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or ImageMagick missing).
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 QUORVELL DOCCONV DOCUMENT WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") document=$(realpath "$3") work=$(realpath -m "$4")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool import convert identify
# Ctrl+S of a document in a temporary folder asks where to save it instead.
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$3" "$work"

# A fresh private home: settings, data, runtime folder and temporary files all below it.
fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
cp "$document" "$doc"
cd "$work"

# The main window (its X class is the program's name); without a window manager it is
# given its size and the keyboard focus by hand.
start_program "$work/quorvell.log"
[ -n "$wid" ] || fail "no Quorvell window"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended early: $(cat "$work/quorvell.log")"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# The window once it shows a page and its picture stops changing: the document is loaded,
# paginated and painted. The page is white paper; the text on it is dark (the grey around the
# page and the rulers are neither).
paper=0 text=0
painted() {
  import -silent -window "$wid" "$work/shot-new.png"
  paper=$(convert "$work/shot-new.png" -fill black +opaque white -fill white -opaque white -format "%[fx:round(mean*w*h)]" info:)
  text=$(convert "$work/shot-new.png" -colorspace gray -threshold 25% -negate -format "%[fx:round(mean*w*h)]" info:)
  local same=1
  cmp -s "$work/shot.png" "$work/shot-new.png" || same=0
  mv "$work/shot-new.png" "$work/shot.png"
  [ "$paper" -gt 100000 ] && [ "$text" -gt 2000 ] && [ $same = 1 ]
}
wait_for $cap painted || fail "no painted page with text within $cap s: $paper paper and $text text pixels (see $work/shot.png)"
echo "window $wid: $(identify -format '%wx%h' "$work/shot.png"), $paper paper pixels, $text text pixels"

# Saves with Ctrl+S and waits until the saved file, as text, starts with the lines expected.
saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n "$#" "$work/saved.txt" | tr -d '\r')
  [ "$saved_text" = "$(printf '%s\n' "$@")" ]
}
save_and_expect() {
  xdotool key --clearmodifiers ctrl+s
  wait_for $cap text_is "$@" ||
    fail "after Ctrl+S the file begins with: $(printf '%q' "$saved_text"); expected: $(printf '%q ' "$@")"
}

text_is "Chapter One" || fail "docconv does not read the document: $(printf '%q' "$saved_text")"
xdotool type --delay 40 Hello
xdotool key Return BackSpace
save_and_expect "HelloChapter One"
xdotool key --clearmodifiers ctrl+z  # brings back the paragraph break
save_and_expect "Hello" "Chapter One"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
import -silent -window "$wid" "$work/shot-typed.png"
echo "passed: typed, undone and saved in the running program"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
