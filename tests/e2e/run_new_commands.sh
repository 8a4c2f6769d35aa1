#!/usr/bin/env bash
# The first start after an update: the settings say an older version ran last, so the program
# shows the "New Commands" window listing what is new since then; the user closes it, quits,
# and the next start shows it no more (the settings now hold the current version).
#
#   run_new_commands.sh QUORVELL WORKDIR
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
doc=$work/doc.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}' '\f0\fs24 Some text.\par}' >"$doc"
# Version 1.6.4.0 ran last.
store=$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$store"
printf 'K\tSoftware\\Quorvell Word Processor\\Internal\nD\tLastRunVer\t10604000\n' >>"$store"
chmod 600 "$store"
cd "$work"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
no_window_named() { [ -z "$(window_named "$1")" ]; }
# The main window: the program's visible window that is not the notice.
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --class '^Quorvell$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w")" = "New Commands" ] || { echo "$w"; return 0; }
  done
}
quit_program() {
  wid=$(main_window)
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers alt+f x
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_for 120 ended || fail "File > Exit did not end the program"
  wait "$pid" 2>/dev/null || true
}

log=$work/quorvell.log
start_program "$log"
wait_for $cap window_named '^New Commands$' || fail "no \"New Commands\" window after the update: $(cat "$log")"
dlg=$(window_named '^New Commands$')
timeout $cap xdotool windowfocus --sync "$dlg" || fail "the New Commands window did not take the focus"
xdotool key --clearmodifiers Escape
wait_for 60 no_window_named '^New Commands$' || fail "Esc did not close the New Commands window"
quit_program
grep -q $'LastRunVer\t10605010' "$store" || fail "the settings do not hold the current version: $(cat "$store")"

# The next start: nothing new.
start_program "$log"
sleep 5
no_window_named '^New Commands$' || fail "the New Commands window came again on the next start"
quit_program
[ -z "${QV_E2E_REMOVE_WORKDIR:-}" ] || rm -rf "$work"
echo "passed: the first start after 1.6.4.0 listed the new commands, the next start did not"
