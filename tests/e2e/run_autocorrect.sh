#!/usr/bin/env bash
# AutoCorrect in the running program: under a virtual X display, in a home of its own, keys sent
# through the X server type "THe cat saw teh " at the start of a document, which AutoCorrect turns
# into "The cat saw the " (the English spellchecker does not know "THe"); Ctrl+Z gives back "teh". Then "1. item" and Enter on a new paragraph start a
# numbered list. Each step is saved with Ctrl+S and read back as text with docconv (the list
# also from the saved RTF).
#
#   run_autocorrect.sh QUORVELL DOCCONV DOCUMENT WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or ImageMagick missing).
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 QUORVELL DOCCONV DOCUMENT WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") document=$(realpath "$3") work=$(realpath -m "$4")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool import convert
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$3" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
cp "$document" "$doc"
cd "$work"

start_program "$work/quorvell.log"
[ -n "$wid" ] || fail "no Quorvell window"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# The window once its picture stops changing: the document is loaded and painted.
painted() {
  import -silent -window "$wid" "$work/shot-new.png"
  local same=1
  cmp -s "$work/shot.png" "$work/shot-new.png" || same=0
  mv "$work/shot-new.png" "$work/shot.png"
  [ $same = 1 ]
}
wait_for $cap painted || fail "the window did not settle within $cap s"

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
xdotool type --delay 60 "THe cat saw teh "
save_and_expect "The cat saw the Chapter One"
xdotool key --clearmodifiers ctrl+z
save_and_expect "The cat saw teh Chapter One"
xdotool key End Return
xdotool type --delay 60 "1. item"
xdotool key Return
list_saved() {
  xdotool key --clearmodifiers ctrl+s
  sleep 0.5
  cp "$doc" "$work/copy.rtf"
  grep -q '\\ls[0-9]' "$work/copy.rtf" || return 1
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(sed -n 2p "$work/saved.txt" | tr -d '\r')
  case "$saved_text" in *Item) ;; *) return 1 ;; esac
  case "$saved_text" in *"1. Item"*|*"1. item"*) return 1 ;; esac
}
wait_for $cap list_saved || fail "\"1. item\" and Enter made no numbered list: $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: corrected, undone and a list started in the running program"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
