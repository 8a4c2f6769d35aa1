#!/usr/bin/env bash
# The status bar and the document bar in the program, under a virtual X display in a home of
# its own (the program's trace QV_STATUS_LOG tells what the bars show):
#   1. opening the 20 MB benchmark RTF shows "Loading document ..." and a progress bar that
#      only moves forward to its end;
#   2. the line and page panels follow the caret (Ctrl+End moves it to the end);
#   3. two documents show two document-bar buttons, and a click on the other one switches.
#
#   run_statusbar.sh QUORVELL SMALL_DOCUMENT WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or python3 missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL SMALL_DOCUMENT WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") small=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool python3
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
log=$work/status.log
export QV_STATUS_LOG=$log
big=$work/big.rtf
python3 "$e2e_here/../../bench/make_big_rtf.py" "$big" 20 || fail "the benchmark document was not made"

# 1. The big document's progress.
doc=$big
start_program "$work/run1.log"
loaded() { grep -q '^progress 24$' "$log"; }
wait_for $cap loaded || fail "no full progress bar while loading: $(tail -n 5 "$log")"
grep -q '^text Loading document ".*big.rtf" \.\.\.$' "$log" || fail "no loading message: $(grep '^text' "$log" | head -n 3)"
steps=$(grep '^progress ' "$log" | awk '{ print $2 }')
[ "$(echo "$steps" | wc -l)" -ge 5 ] || fail "the progress bar moved only $(echo "$steps" | wc -l) times"
[ "$steps" = "$(echo "$steps" | sort -n)" ] || fail "the progress bar moved back: $(echo $steps)"

# 2. The caret's panels follow Ctrl+End.
panel_shown() { grep -q "^panel $1 $2" "$log"; }
wait_for $cap panel_shown 1 ' At .*Line 1  Col 1$' || fail "no line panel at the start: $(grep '^panel 1' "$log" | tail -n 2)"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
: >"$log"
xdotool key --clearmodifiers ctrl+End
moved() { grep '^panel 0 ' "$log" | tail -n 1 | grep -qv ' Page 1/'; }
wait_for $cap moved || fail "the page panel did not follow the caret: $(grep '^panel 0' "$log" | tail -n 2)"
grep -q '^panel 1 ' "$log" || fail "the line panel did not change"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
trap - EXIT

# 3. Two documents, two buttons; a click on the first one activates it.
cp "$small" "$work/first.rtf"
cp "$small" "$work/second.rtf"
: >"$log"
"$quorvell" "$work/first.rtf" "$work/second.rtf" >"$work/run2.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
two_buttons() { grep -q '^docbutton 1 .* second$' "$log" && grep -q '^docbutton 0 .* first$' "$log"; }
wait_for $cap two_buttons || fail "no two document-bar buttons: $(grep '^docbutton' "$log" | tail -n 4)"
read -r x y <<<"$(grep '^docbutton 0 ' "$log" | tail -n 1 | awk '{ print $3, $4 }')"
: >"$log"
xdotool mousemove --sync "$x" "$y" click 1
switched() { grep -q '^docbutton 0 [0-9-]* [0-9-]* active first$' "$log"; }
wait_for $cap switched || fail "a click on the first button did not activate it: $(grep '^docbutton' "$log" | tail -n 4)"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/run2.log")"
echo "passed: loading's progress shown, the caret panels follow, the document bar switches documents"
