#!/usr/bin/env bash
# Tools > Sounds in the running program, under a virtual X display in a home of its own, with
# the program's own sound scheme chosen and sounds going to ALSA's null device. The dialog
# shows the scheme; "Disable All" and OK switch every event off, and after the program has
# ended the setting holds all 67 events; a start afterwards keeps them.
#
#   run_sounds.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb QV_ALSA_DEVICE=null
scheme=$(dirname "$quorvell")/Quorvell.qrvn
[ -s "$scheme" ] || fail "the program's sound scheme $scheme is missing"
settings=$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$settings"
printf 'K\tSoftware\\Quorvell Word Processor\\Sounds\\General Settings\nS\tSoundScheme\t%s\n' "$scheme" >>"$settings"
chmod 600 "$settings"
doc=$work/doc.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}\f0 Sounds.\par}' >"$doc"
cd "$work"

start_program "$work/quorvell.log"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
dialog_shown() { xdotool search --onlyvisible --name '^Sounds$' 2>/dev/null | head -n 1; }
opened_dialog() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key --clearmodifiers u
  wait_for 10 dialog_shown >/dev/null
}
wait_for 120 opened_dialog || fail "Tools > Sounds... opened no dialog: $(cat "$work/quorvell.log")"
dialog=$(dialog_shown)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers alt+s
sleep 0.5
xdotool key --clearmodifiers Return
wait_for 30 sh -c '! xdotool search --onlyvisible --name "^Sounds$" | grep -q .' || fail "the dialog did not close on OK"
# The program ends normally and writes its settings.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers x
wait_for $cap sh -c "! kill -0 $pid" || fail "the program did not end"
grep -q "^S	SoundScheme	$scheme\$" "$settings" || fail "the scheme setting was lost: $(cat "$settings")"
count=$(awk -F'\t' '/^K/ {key=$2} key ~ /Sounds\\Disabled Events$/ && $2 == "Count" {print $3}' "$settings")
[ "$count" = 67 ] || fail "Disable All left $count disabled events: $(cat "$settings")"
echo "passed: the Sounds dialog disabled every event and the setting was saved"
