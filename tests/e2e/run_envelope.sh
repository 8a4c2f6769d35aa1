#!/usr/bin/env bash
# An envelope added to a letter in the running program and printed into a PDF: Tools >
# Envelopes opens the Envelopes dialog, the delivery address typed into it and "Add to
# Document" put an envelope section at the letter's end (the offer to keep the address in an
# address book declined); Tools > Envelopes again offers the
# envelope pages of the document, and its Print with "Print to file" writes the PDF: one page
# of the envelope's size (9360 x 5220 twips, 468 x 261 points)
# and the address starts at 40 % of the width and half the height (pdftotext -bbox). The
# envelope goes in along the tray, face up (feed method 4): without a printer the PDF file has
# no paper of its own, so the turned sheet is the envelope itself and nothing of it is cut off
# or moved.
#
#   run_envelope.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or poppler-utils missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool pdfinfo pdftotext
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
# The machine's printers stay out of sight (a print server that does not answer): the dialog
# offers no printer, whose papers would hold the envelope instead of the file.
export CUPS_SERVER=$HOME/no-print-server
doc=$work/letter.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 Dear Zelda,\\par}' >"$doc"
# No return address on the envelope; fed along the tray, face up.
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
printf 'K\tSoftware\\Quorvell Word Processor\\Internal\nK\tSoftware\\Quorvell Word Processor\\Internal\\Envelopes\nD\tOmitRetAddr\t1\nD\tFeedMethod\t4\nD\tFeedFace\t1\n' \
  >>"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
chmod 600 "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
pdf=$work/letter.pdf
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window_named "$1")" ]; }

# Tools > Envelopes, again while the menu missed the keys.
open_envelopes() {
  shown Envelopes && return 0
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers Escape Escape
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key e
  sleep 1
  shown Envelopes
}
wait_for $cap open_envelopes || fail "Tools > Envelopes showed no Envelopes dialog"
eid=$(window_named Envelopes)
timeout $cap xdotool windowfocus --sync "$eid" || fail "the Envelopes dialog did not take the focus"
# The focus is on the delivery address.
xdotool type --delay 40 "Zelda Addressee"
xdotool key Return
xdotool type --delay 40 "12 Delivery Lane"
import -silent -window "$eid" "$work/shot-envelopes.png" 2>/dev/null || true
xdotool key --clearmodifiers alt+a
closed() { ! shown Envelopes; }
wait_for 60 closed || fail "Add to Document did not close the Envelopes dialog (see $work/shot-envelopes.png)"
# The address is in no address book: the offer to keep it is declined.
wait_for 60 shown Confirm || fail "no offer to keep the new address came"
timeout $cap xdotool windowfocus --sync "$(window_named Confirm)" || true
xdotool key --clearmodifiers Escape
declined() { ! shown Confirm; }
wait_for 10 declined || { xdotool key --clearmodifiers alt+n; wait_for 30 declined; } ||
  fail "the offer to keep the address did not close"

# Tools > Envelopes again: the document's envelope pages are chosen, "Print" asks for the
# printer, "Print to file" for the file.
wait_for $cap open_envelopes || fail "Tools > Envelopes showed no Envelopes dialog the second time"
eid=$(window_named Envelopes)
timeout $cap xdotool windowfocus --sync "$eid" || fail "the Envelopes dialog did not take the focus"
import -silent -window "$eid" "$work/shot-envelopes-selected.png" 2>/dev/null || true
xdotool key Return
wait_for 60 shown "Print Envelopes" || fail "Print showed no Print Envelopes dialog (see $work/shot-envelopes-selected.png)"
timeout $cap xdotool windowfocus --sync "$(window_named 'Print Envelopes')" || true
xdotool key --clearmodifiers alt+l
sleep 0.5
xdotool key Return
wait_for 60 shown "Print to File" || fail "Print to file asked for no file"
timeout $cap xdotool windowfocus --sync "$(window_named 'Print to File')" || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$pdf"
xdotool key Return
file_chosen() { ! shown "Print to File"; }
wait_for 60 file_chosen || fail "the Print to File dialog did not take the name"
written() { [ -s "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1; }
wait_for 120 written || fail "no PDF was printed: $(cat "$work/quorvell.log")"

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "the PDF has $pages pages, not the envelope's alone"
size=$(pdfinfo "$pdf" | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\).*/\1/p')
case "$size" in 468*" x 261"*) ;; *) fail "the envelope page is $size points, not 468 x 261" ;; esac
box=$(pdftotext -bbox "$pdf" - | grep '>Zelda</word>' | head -n 1)
[ -n "$box" ] || fail "the envelope page holds no delivery address: $(pdftotext "$pdf" -)"
x=$(printf '%s' "$box" | sed -n 's/.*xMin="\([0-9.]*\)".*/\1/p')
y=$(printf '%s' "$box" | sed -n 's/.*yMin="\([0-9.]*\)".*/\1/p')
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x > 185 && x < 190 && y > 126 && y < 136) }' ||
  fail "the delivery address starts at ($x, $y) points, not at (187.2, 130.5)"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the envelope added to the letter printed as a 468 x 261 page with the address at ($x, $y)"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
