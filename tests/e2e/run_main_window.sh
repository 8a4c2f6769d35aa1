#!/usr/bin/env bash
# The main window as a new user meets it, under a virtual X display of 1280 x 1024 in a home of
# its own, started from an empty current folder:
#   1. the first start places the window by the defaults (maximised over a sixth in from the
#      top left, four sixths of the screen) and stores that place at its end;
#   2. a place stored by the user is the next start's;
#   3. with a document open Ctrl+A, Ctrl+B and Ctrl+E make it bold and centred, Shift+F3
#      (Change Case, whose body is not built) opens no box, and Ctrl+S saves it so;
#   4. nothing lands in the current folder.
#
#   run_main_window.sh QUORVELL DOCUMENT WORKDIR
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
# Ctrl+S of a document in a temporary folder asks where to save it instead.
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
mkdir "$work/cwd"
export QT_QPA_PLATFORM=xcb
settings=$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat
doc=$work/doc.rtf
cp "$document" "$doc"
cd "$work/cwd"

# The stored place of the main window: "State x y cx cy".
placement() {
  awk -F'\t' '/^K/ { inside = ($2 ~ /\\Internal\\MainWnd$/) } inside && /^D/ { v[$2] = $3 }
    END { print v["State"], v["x"], v["y"], v["cx"], v["cy"] }' "$settings"
}

# 1. The first start, ended as soon as it is complete.
QV_QUIT_AFTER_START=1 timeout $cap "$quorvell" >"$work/first.log" 2>&1 || fail "the first start failed: $(cat "$work/first.log")"
[ "$(placement)" = "2 213 170 853 682" ] || fail "the first start stored the place $(placement)"

# 2. The user's place, as a later run would have stored it.
awk -F'\t' -v OFS='\t' '/^K/ { inside = ($2 ~ /\\Internal\\MainWnd$/) }
  inside && /^D/ { if ($2 == "State") $3 = 0; if ($2 == "x") $3 = 100; if ($2 == "y") $3 = 80
                   if ($2 == "cx") $3 = 700; if ($2 == "cy") $3 = 500 } { print }' "$settings" >"$settings.new"
mv "$settings.new" "$settings"
start_program "$work/second.log"
geometry=""
placed() {
  geometry=$(xdotool getwindowgeometry "$wid" | awk '/Position/ { p = $2 } /Geometry/ { g = $2 } END { print p, g }')
  [ "$geometry" = "100,80 700x500" ]
}
wait_for $cap placed || fail "the window is at $geometry, not where the user left it (100,80 700x500)"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# 3. Bold and centred by the keys; Change Case has no body yet and shows nothing. The document
# opened before the window took events, so the keys reach it.
windows() { xdotool search --onlyvisible --class '^Quorvell$' | wc -l; }
saved_rtf() { grep -q '\\b[^a-z]' "$doc" && grep -q '\\qc' "$doc"; }
xdotool key --clearmodifiers ctrl+a ctrl+b ctrl+e shift+F3
xdotool key --clearmodifiers ctrl+s
wait_for $cap saved_rtf || fail "after Ctrl+A, Ctrl+B, Ctrl+E and Ctrl+S the file is not bold and centred"
[ "$(windows)" = 1 ] || fail "a box opened: $(windows) windows"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/second.log")"

# 4. Nothing in the current folder.
left=$(ls -A "$work/cwd")
[ -z "$left" ] || fail "the program wrote into the current folder: $left"
echo "passed: the window's place kept, the format keys applied, no box, nothing in the current folder"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
