#!/usr/bin/env bash
# An ODT document and a Windows Write document named on the command line open in the running
# program, under a virtual X display in a home of its own: each time the program shows its
# window, holds the document's file (as it does for every open document) and shows no box (the
# format is detected without a question, and the reader reports no error).
# The ODT package is the reader's small fuzz seed, zipped by us; the Write file is built by
# tests/data/make_write_samples.py from the file layout.
#
#   run_odt_write_open.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool python3
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
cp "$here/../../fuzz/corpus/odt/small.odt" "$work/small.odt"
python3 "$here/../data/make_write_samples.py" "$work/write" || fail "the Write samples were not made"
cd "$work"

boxes() { xdotool search --onlyvisible --class '^Quorvell$' 2>/dev/null | grep -vx "$wid" | wc -l; }

open_on_command_line() {
  doc=$1
  holds_doc() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- "$doc"; }
  start_program "$work/quorvell-$(basename "$doc").log"
  wait_for $cap holds_doc || fail "$doc was not opened: $(cat "$work/quorvell-$(basename "$doc").log")"
  [ "$(boxes)" = 0 ] || fail "a box is open after $doc opened"
  kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell-$(basename "$doc").log")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

open_on_command_line "$work/small.odt"
open_on_command_line "$work/write/basic.wri"
echo "passed: the ODT and the Write document named on the command line opened without a box"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  rm -rf "$work"
fi
