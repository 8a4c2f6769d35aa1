#!/usr/bin/env bash
# A crash does not lose what was typed: the program, started with a document under a virtual X
# display in a home of its own, is given text by keys sent through the X server and, once its
# periodic safe copy of the changed document is written, killed with SIGKILL. Started again it
# asks "Quorvell has found Safe Copies (1). Restore documents?"; Yes brings the document back
# with the typed text, and Ctrl+S saves it into the document's own file, which docconv reads.
#
#   run_safe_copy.sh QUORVELL DOCCONV DOCUMENT WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 QUORVELL DOCCONV DOCUMENT WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") document=$(realpath "$3") work=$(realpath -m "$4")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$3" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
cp "$document" "$doc"
cd "$work"
# A safe copy every minute (the shortest interval there is).
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
settings=$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$settings"
printf 'K\tSoftware\\Quorvell Word Processor\\LoadSave\nD\tAutoSave\t1\n' >>"$settings"
chmod 600 "$settings"

focus_main() {
  xdotool windowsize --sync "$wid" 1000 800 || true
  timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
}

# 1. Typing, then the safe copy of the changed document.
start_program "$work/first.log"
focus_main
sleep 1
xdotool type --delay 40 Recovered
safe_copy() { [ -n "$(find "$TMPDIR" -name '*.qrva' -size +0 2>/dev/null)" ]; }
wait_for $cap safe_copy || fail "no safe copy was written within $cap s: $(ls -lR "$TMPDIR")"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
grep -q Recovered "$doc" && fail "the document itself was saved before the kill"

# 2. Started again: the question, answered Yes.
start_program "$work/second.log"
box=""
question() { box=$(xdotool search --onlyvisible --name '^Confirm$' 2>/dev/null | head -n 1); [ -n "$box" ]; }
wait_for $cap question || fail "no question about the safe copies appeared: $(cat "$work/second.log")"
echo "question window $box"
timeout $cap xdotool windowfocus --sync "$box" || true
xdotool key Return
wait_for $cap sh -c '[ -z "$(xdotool search --onlyvisible --name "^Confirm$" 2>/dev/null)" ]' ||
  fail "the question did not close on Yes"
focus_main

# 3. The restored text, saved into the document's own file.
saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n 1 "$work/saved.txt" | tr -d '\r')
  case "$saved_text" in Recovered*) return 0 ;; *) return 1 ;; esac
}
xdotool key --clearmodifiers ctrl+s
wait_for $cap text_is || fail "after restoring and saving the file begins with: $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/second.log")"
echo "passed: the text typed before the kill came back from its safe copy"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
