#!/usr/bin/env bash
# An encrypted document opened through File > Open in the running program, under a virtual X
# display in a home of its own:
#   1. Ctrl+O opens "Open Document"; the encrypted file's path is typed into its file-name box
#      (and the offer to detect its format, the dialog's type being RTF, taken);
#   2. "Specify Password" asks for the password: a wrong one brings the program's question
#      whether to try another, No gives up and the document is not opened;
#   3. the same again with the right password opens the document (the program holds its file).
# The document was written by the program's own encrypted writer (make_encrypted).
#
#   run_encrypted_open.sh QUORVELL MAKE_ENCRYPTED WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL MAKE_ENCRYPTED WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") make_encrypted=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/start.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Start\\par}' >"$doc"
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Behind the lock\\par}' >"$work/plain.rtf"
secret=$work/secret.cod
"$make_encrypted" "$work/plain.rtf" "$secret" "tulip42" || fail "make_encrypted could not write $secret"
cd "$work"

start_program "$work/quorvell.log"
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# The program holds the file of every open document.
holds_secret() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- "$secret"; }
# Windows of the program besides the main window (dialogs, message boxes).
boxes() { xdotool search --onlyvisible --class '^Quorvell$' 2>/dev/null | grep -vx "$wid" | wc -l; }

# Ctrl+O, the path typed into the file-name box, Enter; then the password into its dialog.
open_with() {
  local password=$1
  opened_dialog() {
    xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
    xdotool key --clearmodifiers ctrl+o
    wait_for 10 named '^Open Document$'
  }
  wait_for $cap opened_dialog || fail "Ctrl+O showed no Open Document dialog: $(cat "$work/quorvell.log")"
  local did
  did=$(named '^Open Document$')
  timeout $cap xdotool windowfocus --sync "$did" || fail "the Open Document dialog did not take the focus"
  xdotool type --delay 20 "$secret"
  xdotool key --clearmodifiers Return
  # The dialog's first type is Rich Text Format: the program offers to detect the real format,
  # and Enter takes its default, Yes.
  password_or_warning() { [ -n "$(named '^Specify Password$')" ] || [ -n "$(named '^Warning$')" ]; }
  wait_for $cap password_or_warning || fail "opening $secret showed nothing: $(cat "$work/quorvell.log")"
  if [ -z "$(named '^Specify Password$')" ]; then
    timeout $cap xdotool windowfocus --sync "$(named '^Warning$')" || fail "the format question did not take the focus"
    xdotool key --clearmodifiers Return
  fi
  wait_for $cap named '^Specify Password$' || fail "opening $secret asked for no password: $(cat "$work/quorvell.log")"
  local pwd_id
  pwd_id=$(named '^Specify Password$')
  timeout $cap xdotool windowfocus --sync "$pwd_id" || fail "Specify Password did not take the focus"
  xdotool type --delay 20 "$password"
  xdotool key --clearmodifiers Return
  wait_for $cap sh -c "[ -z \"\$(xdotool search --onlyvisible --name '^Specify Password\$' 2>/dev/null)\" ]" ||
    fail "Specify Password stayed open"
}

# 2. A wrong password: the question, answered No; nothing opened.
open_with "wrong"
question() { [ "$(boxes)" -ge 1 ]; }
wait_for $cap question || fail "a wrong password brought no question"
box=$(xdotool search --onlyvisible --class '^Quorvell$' | grep -vx "$wid" | head -n 1)
timeout $cap xdotool windowfocus --sync "$box" || fail "the question did not take the focus"
xdotool key --clearmodifiers Escape
wait_for $cap sh -c "[ \"\$(xdotool search --onlyvisible --class '^Quorvell\$' | wc -l)\" = 1 ]" ||
  fail "the question stayed open"
! holds_secret || fail "the document was opened with a wrong password"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"

# 3. The right password opens it.
open_with "tulip42"
wait_for $cap holds_secret || fail "the document was not opened with its password: $(cat "$work/quorvell.log")"
[ "$(boxes)" = 0 ] || fail "a box is open after the document opened"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: a wrong password was refused with the question, the right one opened the encrypted document"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
