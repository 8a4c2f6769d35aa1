#!/usr/bin/env bash
# Word completion in the running program, under a virtual X display in a home of its own: at
# the end of a document of one English line, typing "informa" opens the word list with
# "information" first while the document window keeps the keyboard focus; Enter takes the
# word, Ctrl+S saves it, and one Undo gives "informa" back.
#
#   run_completion.sh QUORVELL DOCCONV WORKDIR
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

text=0
grab() {
  import -silent -window "$wid" "$work/shot.png"
  text=$(convert "$work/shot.png" -colorspace gray -threshold 25% -negate -format "%[fx:round(mean*w*h)]" info:)
}
shown() { grab; [ "$text" -gt 500 ]; }
wait_for $cap shown || fail "no text in the window within $cap s (see $work/shot.png)"
sleep 1

saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(tr -d '\r' <"$work/saved.txt" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  [ "$saved_text" = "$1" ]
}

xdotool key --clearmodifiers ctrl+End
# The vocabulary is read in the background once the spellchecker is first used; the last
# letter comes when it has surely been read.
xdotool type --delay 80 " inform"
sleep 2
xdotool type --delay 80 "a"
sleep 2
# The list never takes the focus from the main window.
focused=$(xdotool getwindowfocus)
[ "$focused" = "$wid" ] || fail "the keyboard focus went to window $focused while the word list was shown"
xdotool key Return
sleep 1
xdotool key --clearmodifiers ctrl+s
wait_for $cap text_is "Hello world. information" ||
  fail "Enter did not take \"information\" from the word list; the file reads: $(printf '%q' "$saved_text")"
echo "completed: $saved_text"

xdotool key --clearmodifiers ctrl+z
sleep 1
xdotool key --clearmodifiers ctrl+s
wait_for $cap text_is "Hello world. informa" ||
  fail "one Undo did not give \"informa\" back; the file reads: $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: \"informa\" was completed to \"information\" with Enter and one Undo gave it back"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
