#!/usr/bin/env bash
# Tools > Hot Keys in the running program: in the Hot Keys dialog the user picks the Format
# category and the Bold command, presses Ctrl+Alt+B in the "New hot key" box, clicks Assign and
# OK. The key then makes the selected text bold (the saved file says so) and plain again; after
# the program was closed and started again the key still makes a second document's text bold.
#
#   run_hot_keys.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1")
work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
plain_rtf() { printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}' "\\f0\\fs24 $1\\par}" >"$2"; }
doc=$work/first.rtf
plain_rtf 'Some words.' "$doc"
cd "$work"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
no_window_named() { [ -z "$(window_named "$1")" ]; }
focus_main() { xdotool windowfocus --sync "$wid" 2>/dev/null; }
# A click at a point of the dialog's client area.
click_in() { xdotool mousemove --window "$dlg" "$1" "$2" click 1; sleep 0.4; }

bold_saved() { grep -q '\\b[^a-z]' "$doc" && ! grep -q '\\b0' "$doc"; }
plain_saved() { ! grep -q '\\b[^a-z0]' "$doc"; }
# Selects the whole text, presses the hot key and saves; then waits for the file to show check.
key_and_save() {
  focus_main || true
  xdotool key --clearmodifiers ctrl+a
  sleep 0.3
  xdotool key ctrl+alt+b
  sleep 0.5
  xdotool key --clearmodifiers ctrl+s
  wait_for 60 "$1" || fail "after Ctrl+Alt+B the saved file is not $2: $(cat "$doc")"
}

quit_program() {
  focus_main || true
  xdotool key --clearmodifiers alt+f x
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_for 120 ended || fail "File > Exit did not end the program"
  wait "$pid" 2>/dev/null || true
}

log=$work/quorvell.log
start_program "$log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# Before: Ctrl+Alt+B does nothing.
xdotool key --clearmodifiers ctrl+a
xdotool key ctrl+alt+b
sleep 0.5
xdotool key --clearmodifiers ctrl+s
sleep 2
plain_saved || fail "Ctrl+Alt+B made the text bold before it was assigned"

opened() {
  [ -n "$(window_named '^Hot Keys$')" ] && return 0
  focus_main || return 1
  xdotool key --clearmodifiers alt+t k
  sleep 1
  [ -n "$(window_named '^Hot Keys$')" ]
}
wait_for $cap opened || fail "Tools > Hot Keys opened no \"Hot Keys\" window: $(cat "$log")"
dlg=$(window_named '^Hot Keys$')
timeout $cap xdotool windowfocus --sync "$dlg" || fail "the Hot Keys window did not take the focus"
# The Format category (the fifth row of 13 pixels), the first command, then "Bold" typed to
# find it; the key in the box; Assign; OK.
click_in 40 83
click_in 230 36
xdotool type --delay 80 "Bold"
sleep 0.5
click_in 400 139
xdotool key ctrl+alt+b
sleep 0.5
click_in 414 165
# A question whether to take the key from another command: Yes.
sleep 1
if [ -n "$(window_named '^Confirm')" ]; then xdotool key --clearmodifiers y; sleep 0.5; fi
click_in 380 336
wait_for 60 no_window_named '^Hot Keys$' || fail "OK did not close the Hot Keys dialog"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$log")"

key_and_save bold_saved bold
key_and_save plain_saved plain
quit_program

doc=$work/second.rtf
plain_rtf 'Other words.' "$doc"
log=$work/quorvell-again.log
start_program "$log"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the restarted Quorvell window did not take the keyboard focus"
key_and_save bold_saved bold
quit_program

echo "passed: Ctrl+Alt+B assigned to Bold in the Hot Keys dialog toggles bold, and still does after a restart"
[ -z "${QV_E2E_REMOVE_WORKDIR:-}" ] || rm -rf "$work"
