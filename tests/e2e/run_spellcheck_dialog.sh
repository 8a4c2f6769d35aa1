#!/usr/bin/env bash
# The spelling menu and the spellcheck dialog in the running program, under a virtual X display
# in a home of its own. First the context menu (the Menu key, which opens it as a right click at
# the caret does) on the marked "recieve": its first item, "receive", chosen with Return
# replaces the word, and one Undo gives it back. Then F7 on a document with three misspellings
# of "teh" opens the dialog on the first, one "Change All" mends all three without asking
# again, and the completion message closes. Ctrl+S saves each state, read back with docconv.
# AutoCorrect is switched off for the run.
#
#   run_spellcheck_dialog.sh QUORVELL DOCCONV WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run or xdotool missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DOCCONV WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/doc.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}' \
  '\f0\fs32\lang1033 I saw teh dog and teh cat by teh door.\par}' >"$doc"
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
printf 'K\tSoftware\\Quorvell Word Processor\\Autocorrect\nD\tAsYouType\t0\n' >>"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
chmod 600 "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
cd "$work"

saved_text=""
text_is() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  saved_text=$(head -n 1 "$work/saved.txt" | tr -d '\r')
  [ "$saved_text" = "$1" ]
}
text_is "I saw teh dog and teh cat by teh door." || fail "docconv does not read the document: $(printf '%q' "$saved_text")"

save_and_expect() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+s
  wait_for 60 text_is "$1" || {
    xdotool key --clearmodifiers ctrl+s
    wait_for 60 text_is "$1"
  } || fail "$2: the file begins with $(printf '%q' "$saved_text")"
}

# ---- the spelling menu
menu_doc=$work/menu.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Liberation Serif;}}' '\f0\fs32\lang1033 We recieve mail.\par}' >"$menu_doc"
doc=$menu_doc
start_program "$work/quorvell-menu.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"
# Typing a space and deleting it makes the document checked as you type; then the caret goes
# into "recieve".
sleep 1
xdotool key --clearmodifiers End space BackSpace Home Right Right Right Right Right
sleep 1
menu_shown() { xdotool search --onlyvisible --class '^Quorvell$' 2>/dev/null | grep -vx "$wid" | head -n 1; }
opened_menu() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers Menu
  wait_for 5 menu_shown
}
wait_for 120 opened_menu || fail "the Menu key opened no menu on \"recieve\": $(cat "$work/quorvell-menu.log")"
xdotool key --clearmodifiers Return
save_and_expect "We receive mail." "after the menu's first suggestion"
xdotool key --clearmodifiers ctrl+z
save_and_expect "We recieve mail." "after one Undo"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# ---- F7 and Change All
doc=$work/doc.rtf
start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
spellcheck_window() { window_named '^Spellcheck - '; }
opened() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers F7
  wait_for 5 spellcheck_window
}
wait_for $cap opened || fail "F7 opened no spellcheck dialog: $(cat "$work/quorvell.log")"
sid=$(spellcheck_window)
timeout $cap xdotool windowfocus --sync "$sid" || fail "the spellcheck dialog did not take the focus"
# "C&hange All" with its key.
xdotool key --clearmodifiers alt+h
wait_for $cap window_named '^Information$' >/dev/null || fail "no completion message after Change All"
[ -z "$(spellcheck_window)" ] || fail "the spellcheck dialog asked again after Change All"
mid=$(window_named '^Information$')
xdotool windowfocus --sync "$mid" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_for $cap sh -c '[ -z "$(xdotool search --onlyvisible --name "^Information$" 2>/dev/null)" ]' ||
  fail "the completion message stayed open"

save_and_expect "I saw the dog and the cat by the door." "after Change All"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the spelling menu offered \"receive\" first and Undo took it back; F7 showed \"teh\" once and Change All mended its three occurrences"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
