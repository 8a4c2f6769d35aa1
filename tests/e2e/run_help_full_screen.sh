#!/usr/bin/env bash
# Help and full screen in the running program:
#   1. Ctrl+D opens the Font dialog; F1 there opens the help window on the Font page of the
#      help folder beside the program;
#   2. F9 (View > Full Screen) makes the main window cover the screen, and F9 again puts it
#      back where it was, at its size.
#
#   run_help_full_screen.sh QUORVELL DOCUMENT WORKDIR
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

[ -f "$(dirname "$quorvell")/help/_font_format.htm" ] || fail "no help pages beside the program"
fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
cp "$document" "$doc"
# The main window's place of an earlier run: normal, at 60, 40 and 900 x 700.
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
printf 'K\tSoftware\\Quorvell Word Processor\\Internal\\MainWnd\nD\tState\t0\nD\tx\t60\nD\ty\t40\nD\tcx\t900\nD\tcy\t700\n' \
  >>"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
chmod 600 "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
cd "$work"

start_program "$work/quorvell.log"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# 1. The Font dialog, then its help page.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
font_shown() { [ -n "$(window_named '^Font Format$')" ]; }
open_font() {
  font_shown && return 0
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers ctrl+d
  sleep 1
  font_shown
}
wait_for $cap open_font || fail "Ctrl+D showed no Font dialog"
fid=$(window_named '^Font Format$')
help_shown() { [ -n "$(window_named '^Font - Quorvell Help$')" ]; }
ask_help() {
  help_shown && return 0
  xdotool windowfocus --sync "$fid" 2>/dev/null || return 1
  xdotool key --clearmodifiers F1
  sleep 1
  help_shown
}
wait_for $cap ask_help || fail "F1 in the Font dialog showed no help page: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
hid=$(window_named '^Font - Quorvell Help$')
import -silent -window "$hid" "$work/shot-help.png" 2>/dev/null || true
close_font() {
  font_shown || return 0
  xdotool windowfocus --sync "$fid" 2>/dev/null || return 0
  xdotool key --clearmodifiers Escape
  sleep 0.5
  ! font_shown
}
wait_for $cap close_font || fail "the Font dialog did not close"

# 2. Full screen and back.
geometry=""
geometry_is() {
  geometry=$(xdotool getwindowgeometry "$wid" | awk '/Position/ { p = $2 } /Geometry/ { g = $2 } END { print p, g }')
  [ "$geometry" = "$1" ]
}
wait_for $cap geometry_is "60,40 900x700" || fail "the window is at $geometry before full screen"
press_f9_until() {
  geometry_is "$1" && return 0
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers F9
  sleep 1
  geometry_is "$1"
}
wait_for $cap press_f9_until "0,0 1280x1024" || fail "full screen left the window at $geometry"
import -silent -window root "$work/shot-full-screen.png" 2>/dev/null || true
wait_for $cap press_f9_until "60,40 900x700" || fail "leaving full screen put the window at $geometry"
echo "passed: F1 showed the Font page; full screen came back to the window's place"
