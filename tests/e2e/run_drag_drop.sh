#!/usr/bin/env bash
# Drag and drop between the running program and another program (the helper dndpeer) on the
# virtual display, the pointer moved by xdotool: the whole text of a document, selected and
# dragged onto the helper's window, arrives there as RTF with its bold word; RTF with a bold and
# an italic word dragged from the helper into the document window arrives with its formats, as
# the saved file shows.
#
#   run_drag_drop.sh QUORVELL DNDPEER WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing, or a display on
# which drags between two programs carry no data, as a probe between two helpers shows).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DNDPEER WORKDIR" >&2
  exit 64
fi
program=$(realpath "$1") peer=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/drag.rtf
{
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 '
  for i in $(seq 1 45); do
    printf 'Line %d of the text with a {\\b boldword} in it and more words to fill the line\\par ' "$i"
  done
  printf '}'
} >"$doc"
quorvell=$program
cd "$work"

# Moves the held pointer in steps from $1,$2 to $3,$4 (screen), as a hand does.
glide() {
  local i
  for i in $(seq 1 12); do
    xdotool mousemove $(( $1 + ($3 - $1) * i / 12 )) $(( $2 + ($4 - $2) * i / 12 ))
    sleep 0.1
  done
}

# First the display itself: a drag between two helpers must carry its data (the target fetches
# it through the XDND selection after the drop, so a display that cannot convert selections
# delivers the drop without its bytes).
"$peer" "$work/probe-a.txt" 0 0 >"$work/probe-a.log" 2>&1 &
probe_a=$!
"$peer" "$work/probe-b.txt" 500 0 >"$work/probe-b.log" 2>&1 &
probe_b=$!
timeout $cap xdotool search --sync --onlyvisible --name '^dndpeer$' >/dev/null || fail "the helper's window did not appear"
sleep 1
xdotool mousemove 100 100 mousedown 1
glide 100 100 650 100
xdotool mouseup 1
wait_for 20 test -s "$work/probe-b.txt" || true
kill "$probe_a" "$probe_b" 2>/dev/null || true
wait "$probe_a" "$probe_b" 2>/dev/null || true
if ! grep -q '^text/rtf [1-9]' "$work/probe-b.txt" 2>/dev/null; then
  echo "skipped: drags between two programs on this display deliver no data ($(tr '\n' ' ' <"$work/probe-b.txt" 2>/dev/null))"
  exit 77
fi

start_program "$work/quorvell.log"
xdotool windowmove --sync "$wid" 0 0 || true
xdotool windowsize --sync "$wid" 820 1000 || true
"$peer" "$work/dropped.txt" 900 100 >"$work/peer.log" 2>&1 &
peer_pid=$!
trap 'kill "$pid" "$peer_pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
peer_wid=$(timeout $cap xdotool search --sync --onlyvisible --name '^dndpeer$' | head -n 1) ||
  fail "the helper's window did not appear"
xdotool windowmove --sync "$peer_wid" 900 100 || true
sleep 1

# Out: everything selected, pressed in the middle of the text, dragged onto the helper.
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
sleep 1
xdotool key --clearmodifiers ctrl+a
sleep 0.5
xdotool mousemove 400 520
xdotool mousedown 1
glide 400 520 1050 250
sleep 0.3
xdotool mouseup 1
wait_for 60 test -s "$work/dropped.txt" || fail "nothing arrived at the helper: $(cat "$work/peer.log")"
grep -q '^text/rtf [1-9]' "$work/dropped.txt" || fail "the drop offered no RTF: $(cat "$work/dropped.txt")"
grep -q 'boldword' "$work/dropped.txt.rtf" || fail "the RTF lacks the text"
grep -qP '\\b(?![a-z0])[^}]*boldword' "$work/dropped.txt.rtf" || fail "the RTF lacks the bold word's format"
echo "out: the helper got $(tr '\n' ' ' <"$work/dropped.txt")"

# In: the helper's RTF dragged into the document window and the document saved.
xdotool mousemove 1000 200
xdotool mousedown 1
glide 1000 200 400 400
sleep 0.3
xdotool mouseup 1
sleep 1
grep -q 'dragged' "$work/peer.log" || fail "the helper's drag did not end: $(cat "$work/peer.log")"
timeout $cap xdotool windowfocus --sync "$wid" || true
xdotool key --clearmodifiers ctrl+s
saved() {
  cp "$doc" "$work/copy.rtf"
  grep -qP '\\b(?![a-z0])[^}\\]*peerbold' "$work/copy.rtf" && grep -qP '\\i(?![a-z0])[^}\\]*peeritalic' "$work/copy.rtf"
}
wait_for 60 saved || {
  xdotool key --clearmodifiers ctrl+s
  wait_for 30 saved
} || fail "the saved document lacks the dropped words with their formats: $(grep -o '.\{60\}peer.\{40\}' "$work/copy.rtf" | head -n 3)"
grep -q 'boldword' "$work/copy.rtf" || fail "the document lost its own text"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: text went out as RTF with its bold word, and RTF came in with its formats"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" "$peer_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
fi
