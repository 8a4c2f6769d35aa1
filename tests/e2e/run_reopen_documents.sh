#!/usr/bin/env bash
# The previous run's documents come back: the settings of a run that ended with three documents
# open, "b.rtf" active, are given to a program started without documents under a virtual X
# display in a home of its own. All three are open again (the program holds each file open) and
# "b.rtf" is the active one: text typed and saved with Ctrl+S lands in it, which docconv reads.
#
#   run_reopen_documents.sh QUORVELL DOCCONV DOCUMENT WORKDIR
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
for name in a b c; do cp "$document" "$work/$name.rtf"; done
cd "$work"
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
settings=$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$settings"
printf 'K\tSoftware\\Quorvell Word Processor\\Internal\nD\tAdviseAtStartUp\t0\n' >>"$settings"
printf 'K\tSoftware\\Quorvell Word Processor\\LoadSave\nD\tReloadDocs\t1\n' >>"$settings"
printf 'S\tDocsToReload\t;%s;%s;%s\nS\tReloadDoc_ToActivate\t%s\n' \
  "$work/a.rtf" "$work/b.rtf" "$work/c.rtf" "$work/b.rtf" >>"$settings"
chmod 600 "$settings"

"$quorvell" >"$work/run.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
wid=$(timeout $cap xdotool search --sync --onlyvisible --class '^Quorvell$' | head -n 1) ||
  fail "no Quorvell window appeared within $cap s; $(cat "$work/run.log")"

# 1. Every document of the last run is open again (the later ones at idle moments).
holds() { ls -l /proc/"$pid"/fd 2>/dev/null | grep -q -- "$work/$1.rtf"; }
all_open() { holds a && holds b && holds c; }
wait_for $cap all_open || fail "not all documents were reopened: $(ls -l /proc/"$pid"/fd 2>/dev/null | grep -c rtf) open"

# 2. The active one is b.rtf: what is typed and saved lands there.
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
sleep 1
xdotool key --clearmodifiers ctrl+Home
xdotool type --delay 40 Reopened
xdotool key --clearmodifiers ctrl+s
saved_text=""
text_is() {
  cp "$work/b.rtf" "$work/copy.rtf"
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n 1 "$work/saved.txt" | tr -d '\r')
  case "$saved_text" in Reopened*) return 0 ;; *) return 1 ;; esac
}
wait_for $cap text_is || fail "b.rtf was not the active document; it begins with: $(printf '%q' "$saved_text")"
for other in a c; do grep -q Reopened "$work/$other.rtf" && fail "$other.rtf took the text"; done
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/run.log")"
echo "passed: the last run's documents were reopened with b.rtf active"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
