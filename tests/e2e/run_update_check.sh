#!/usr/bin/env bash
# Help > Check for Updates in a build that names no update server: the program says so in an
# information box instead of opening the check dialog (it never connects), the box closes on
# Return and the program goes on running.
#
#   run_update_check.sh QUORVELL DOCUMENT WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DOCUMENT WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") document=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
cp "$document" "$doc"
cd "$work"

start_program "$work/quorvell.log"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
box_shown() { [ -n "$(window_named '^Information$')" ]; }
ask() {
  box_shown && return 0
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers alt+h
  sleep 0.5
  xdotool key --clearmodifiers h
  sleep 1
  box_shown
}
wait_for $cap ask || fail "Help > Check for Updates showed no information box: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
[ -z "$(window_named '^Check for Updates$')" ] || fail "the check dialog opened in a build without an update server"
bid=$(window_named '^Information$')
import -silent -window "$bid" "$work/shot-no-server.png" 2>/dev/null || true
close_box() {
  box_shown || return 0
  xdotool windowfocus --sync "$bid" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  sleep 0.5
  ! box_shown
}
wait_for $cap close_box || fail "the information box did not close on Return"
[ -z "$(window_named '^Check for Updates$')" ] || fail "the check dialog opened after the box"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: a build without an update server says so and goes on running"
