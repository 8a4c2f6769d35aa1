#!/usr/bin/env bash
# Tools > Options in the running program: with inches as the measurement unit, the Paragraph
# dialog takes a left indent of 1 as an inch; Options switches the unit to centimetres, and the
# same dialog then takes 2 as two centimetres at once; after the program was closed and
# started again, 3 is three centimetres: the setting held. Started as Load from File restarts
# it (-lsi -sfn FILE), the program takes its settings from that file: millimetres.
#
#   run_options_units.sh QUORVELL WORKDIR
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
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}' '\f0\fs24 Measured text.\par}' >"$doc"
# Inches to begin with.
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
printf 'K\tSoftware\\Quorvell Word Processor\\General\nD\tMeasurements\t1\n' >>"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
chmod 600 "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
cd "$work"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
no_window_named() { [ -z "$(window_named "$1")" ]; }
focus_main() { xdotool windowfocus --sync "$wid" 2>/dev/null; }

# Opens a dialog with the menu keys given, at most a few tries; its window id goes to dlg.
open_dialog() {
  local title=$1
  shift
  opened() {
    [ -n "$(window_named "$title")" ] && return 0
    focus_main || return 1
    xdotool key --clearmodifiers "$@"
    sleep 1
    [ -n "$(window_named "$title")" ]
  }
  wait_for $cap opened "$@" || fail "$* opened no \"$title\" window: $(cat "$log")"
  dlg=$(window_named "$title")
  timeout $cap xdotool windowfocus --sync "$dlg" || fail "the \"$title\" window did not take the focus"
}

saved_has() { grep -q "$1" "$doc"; }
# The Paragraph dialog's left indent set to the number typed, the document saved with it.
indent_and_save() {
  open_dialog '^Paragraph Format$' alt+o p
  xdotool key --clearmodifiers alt+l ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key --clearmodifiers Return
  wait_for 60 no_window_named '^Paragraph Format$' || fail "the Paragraph dialog stayed open"
  focus_main || true
  xdotool key --clearmodifiers ctrl+s
  wait_for 60 saved_has "$2" || {
    focus_main || true
    xdotool key --clearmodifiers ctrl+s
    wait_for 60 saved_has "$2"
  } || fail "a left indent of $1 was not saved as $2: $(grep -o '\\li[-0-9]*' "$doc" | head -n 3 | tr '\n' ' ')"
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
indent_and_save 1 '\\li1440'

# Tools > Options: the measurement system becomes its first entry, centimetres.
open_dialog '^Options$' alt+t o
xdotool key --clearmodifiers alt+m Home Return
wait_for 60 no_window_named '^Options$' || fail "OK did not close the Options dialog"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$log")"
indent_and_save 2 '\\li1134'
quit_program

log=$work/quorvell-again.log
start_program "$log"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the restarted Quorvell window did not take the keyboard focus"
indent_and_save 3 '\\li1701'
quit_program

# The restart of Load from File: the settings of the chosen file, millimetres.
ini=$work/settings.ini
printf '[\\Software\\Quorvell Word Processor\\General]\r\nMeasurements=4\r\n' >"$ini"
grep -q 'Quorvell Word Processor' "$ini" || fail "the settings file was not written"
log=$work/quorvell-loaded.log
"$quorvell" -lsi -sfn "$ini" "$doc" >"$log" 2>&1 &
pid=$!
wid=$(timeout $cap xdotool search --sync --onlyvisible --class '^Quorvell$' | head -n 1) ||
  fail "no Quorvell window appeared with -lsi -sfn; $(cat "$log")"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
indent_and_save 10 '\\li567'
quit_program

echo "passed: an indent of 1 was an inch; after Tools > Options chose centimetres 2 was 2 cm at once, 3 was 3 cm after a restart, and 10 was 10 mm when started on a settings file"
[ -z "${QV_E2E_REMOVE_WORKDIR:-}" ] || rm -rf "$work"
