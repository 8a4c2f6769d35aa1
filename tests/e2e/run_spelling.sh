#!/usr/bin/env bash
# Checking as you type in the running program, under a virtual X display in a home of its own:
# a document of one English line is opened; "Teh quick" and a space typed at its start put the
# red zigzag under "Teh" in the window (none is drawn before the first change); F7 opens the
# spellcheck dialog on the misspelt word, whose Change puts "The" in its place, the zigzag goes,
# and Ctrl+S saves the mended line.
# AutoCorrect, which would mend "Teh" itself, is switched off for the run.
#
#   run_spelling.sh QUORVELL DOCCONV WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or ImageMagick missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DOCCONV WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool import convert
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}' '\f0\fs32\lang1033 Hello world.\par}' >"$doc"
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
printf 'K\tSoftware\\Quorvell Word Processor\\Autocorrect\nD\tAsYouType\t0\n' >>"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
chmod 600 "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
cd "$work"

start_program "$work/quorvell.log"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended early: $(cat "$work/quorvell.log")"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# The red pixels of the window (the misspelling zigzag is pure red).
red=0 text=0
grab() {
  import -silent -window "$wid" "$work/shot.png"
  red=$(convert "$work/shot.png" -fuzz 15% -fill black +opaque "rgb(255,0,0)" -fill white -opaque "rgb(255,0,0)" \
    -format "%[fx:round(mean*w*h)]" info:)
  text=$(convert "$work/shot.png" -colorspace gray -threshold 25% -negate -format "%[fx:round(mean*w*h)]" info:)
}
shown() { grab; [ "$text" -gt 500 ]; }
wait_for $cap shown || fail "no text in the window within $cap s (see $work/shot.png)"
sleep 1
grab
before=$red
echo "window $wid: $before red pixels before typing"

xdotool type --delay 60 "Teh quick"
xdotool key space
marked() { grab; [ "$red" -gt $((before + 8)) ]; }
wait_for 30 marked || fail "no red zigzag under \"Teh\" after typing it and a space: $red red pixels (see $work/shot.png)"
cp "$work/shot.png" "$work/shot-marked.png"
echo "marked: $red red pixels"

# F7 shows the misspelling in the spellcheck dialog; Change (the default button) puts the first
# suggestion in its place, and the completion message is closed.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
xdotool key F7
wait_for $cap window_named '^Spellcheck - ' >/dev/null || fail "F7 opened no spellcheck dialog"
xdotool windowfocus --sync "$(window_named '^Spellcheck - ')" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_for $cap window_named '^Information$' >/dev/null || fail "no completion message after Change"
xdotool windowfocus --sync "$(window_named '^Information$')" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_for $cap sh -c '[ -z "$(xdotool search --onlyvisible --name "^Information$" 2>/dev/null)" ]' ||
  fail "the completion message stayed open"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
unmarked() { grab; [ "$red" -le $((before + 2)) ]; }
wait_for 30 unmarked || fail "the zigzag stayed after F7 and Change: $red red pixels (see $work/shot.png)"

saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n 1 "$work/saved.txt" | tr -d '\r')
  [ "$saved_text" = "$1" ]
}
xdotool key --clearmodifiers ctrl+s
wait_for $cap text_is "The quick Hello world." || fail "after F7, Change and Ctrl+S the file begins with: $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the typed misspelling was underlined, shown by F7 in the spellcheck dialog and mended"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
