#!/usr/bin/env bash
# Insert Symbol in the running program: Insert > Symbol opens the Symbols & Characters window;
# it opens on DejaVu Sans with hexadecimal codes, "263A" typed as the code and Enter inserts
# the character at the caret. The document saved with Ctrl+S and read back by LibreOffice holds
# U+263A (the white smiling face).
#
#   run_insert_symbol.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or LibreOffice missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool soffice
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/smile.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 Smile\\par}' >"$doc"
# The window's settings of the run: it opens on DejaVu Sans with hexadecimal codes (choosing
# them by typing into its lists depends on the keyboard search's timing, which a loaded machine
# does not keep).
mkdir -p "$XDG_CONFIG_HOME/Quorvell"
printf 'QuorvellRegistry\t1\nK\tSoftware\nK\tSoftware\\Quorvell Word Processor\n' >"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
printf 'K\tSoftware\\Quorvell Word Processor\\Internal\nS\tInsSymbol_Font\tDejaVu Sans\nD\tInsSymbol_Hex\t1\n' >>"$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
chmod 600 "$XDG_CONFIG_HOME/Quorvell/registry-current-user.dat"
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# The saved document as LibreOffice reads it, in UTF-8 text.
saved_text=""
saved_holds() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  rm -f "$work/copy.txt"
  soffice -env:UserInstallation=file://$work/lo --headless --convert-to 'txt:Text (encoded):UTF8' \
    --outdir "$work" "$work/copy.rtf" >/dev/null 2>&1 || return 1
  saved_text=$(tr -d '\r\357\273\277' <"$work/copy.txt" 2>/dev/null | head -n 1)
  [ "$saved_text" = "$1" ]
}
saved_holds "Smile" || fail "LibreOffice does not read the document: $(printf '%q' "$saved_text")"

symbol_window() { xdotool search --onlyvisible --name '^Symbols & Characters$' 2>/dev/null | head -n 1; }
symbol_window_shown() { [ -n "$(symbol_window)" ]; }
# Insert > Symbol, again while the menu missed the keys.
open_symbol_window() {
  symbol_window_shown && return 0
  xdotool key --clearmodifiers Escape Escape
  xdotool key --clearmodifiers alt+i
  sleep 0.5
  xdotool key y
  sleep 1
  symbol_window_shown
}
wait_for $cap open_symbol_window || fail "Insert > Symbol showed no Symbols & Characters window"
sid=$(symbol_window)
timeout $cap xdotool windowfocus --sync "$sid" || fail "the Symbols & Characters window did not take the focus"
xdotool key --clearmodifiers alt+c
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 263A
xdotool key Return

import -silent -window "$sid" "$work/shot-symbols.png" 2>/dev/null || true

# Saves with Ctrl+S until the file names the character (RTF writes it as \u9786), then reads
# it back with LibreOffice once.
saved_rtf() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers ctrl+s
  grep -q 'u9786' "$doc"
}
wait_for 60 saved_rtf || fail "after Insert the saved file does not hold U+263A: $(cat "$doc") (see $work/shot-symbols.png)"
saved_holds "$(printf '\342\230\272Smile')" ||
  fail "LibreOffice reads the saved file as $(printf '%q' "$saved_text")"
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: U+263A inserted from the Symbols & Characters window and read back by LibreOffice"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
