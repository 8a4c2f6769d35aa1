#!/usr/bin/env bash
# A table of contents in the running program: a forty-page document whose headings of three
# levels each begin a page; Insert > Table Of Contents opens the dialog and Enter takes its
# choices; the document saved with Ctrl+S holds a table whose page numbers are the pages the
# program's pagination puts the headings on (forty consecutive pages after the table's own),
# and LibreOffice reads the DOCX our writer makes of it with every entry and its number.
#
#   run_toc.sh QUORVELL DOCCONV WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or soffice missing).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 QUORVELL DOCCONV WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") docconv=$(realpath "$2") work=$(realpath -m "$3")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool soffice
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/chapters.rtf
{
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\fs24 Normal;}'
  printf '{\\s1\\outlinelevel0\\pagebb\\b\\fs32\\sbasedon0\\snext0 heading 1;}'
  printf '{\\s2\\outlinelevel1\\pagebb\\b\\fs28\\sbasedon0\\snext0 heading 2;}'
  printf '{\\s3\\outlinelevel2\\pagebb\\b\\fs24\\sbasedon0\\snext0 heading 3;}}\\f0\\fs24 '
  printf '\\pard\\plain\\s0\\fs24 Start\\par\n'
  for i in $(seq 1 40); do
    level=$(((i - 1) % 3 + 1))
    printf '\\pard\\plain\\s%d\\outlinelevel%d\\pagebb\\b Topic%02d\\par\n' "$level" "$((level - 1))" "$i"
    printf '\\pard\\plain\\s0\\fs24 Text of topic %d.\\par\n' "$i"
  done
  printf '}'
} >"$doc"
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

# The entries of the saved document's table, as "TopicNN N" lines of docconv's text.
entries=""
read_entries() {
  cp "$doc" "$work/copy.rtf"  # the program keeps the document locked
  "$docconv" "$work/copy.rtf" "$work/saved.txt" txt >/dev/null 2>&1 || return 1
  entries=$(tr -d '\r' <"$work/saved.txt" | grep -E '^Topic[0-9]{2}[[:space:]]+[0-9]+$' | tr -s ' \t' ' ' || true)
  [ "$(printf '%s\n' "$entries" | grep -c Topic)" = 40 ]
}
saved_with_table() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers ctrl+s
  read_entries
}

# Insert > Table Of Contents: the dialog, taken with Enter.
xdotool key --clearmodifiers ctrl+Home
xdotool key --clearmodifiers alt+i
sleep 0.5
xdotool key c
toc_dialog() { xdotool search --onlyvisible --name '^Table Of Contents$' 2>/dev/null | head -n 1; }
toc_dialog_shown() { [ -n "$(toc_dialog)" ]; }
wait_for $cap toc_dialog_shown || fail "Insert > Table Of Contents showed no dialog"
timeout $cap xdotool windowfocus --sync "$(toc_dialog)" || fail "the dialog did not take the focus"
xdotool key --clearmodifiers Return
wait_for $cap saved_with_table || fail "the saved document holds no table of 40 entries: $entries"

# Forty consecutive page numbers, starting after the table's own page(s).
first=$(printf '%s\n' "$entries" | head -n 1 | awk '{print $2}')
[ "$first" -ge 2 ] && [ "$first" -le 4 ] || fail "the first heading's page is $first"
k=0
while read -r name page; do
  k=$((k + 1))
  [ "$name" = "$(printf 'Topic%02d' "$k")" ] || fail "entry $k is $name"
  [ "$page" = $((first + k - 1)) ] || fail "$name shows page $page, not $((first + k - 1))"
done <<<"$entries"

# LibreOffice reads the DOCX of the saved document with the same entries.
"$docconv" "$work/copy.rtf" "$work/chapters.docx" docx >/dev/null 2>&1 || fail "docconv wrote no DOCX"
(cd "$work" && timeout $cap soffice --headless -env:UserInstallation=file://$work/lo --convert-to txt:Text \
  --outdir "$work/lo-out" "$work/chapters.docx" >/dev/null 2>&1) || fail "LibreOffice did not read the DOCX"
lo_entries=$(tr -d '\r' <"$work/lo-out/chapters.txt" | grep -E '^Topic[0-9]{2}[[:space:]]+[0-9]+$' | tr -s ' \t' ' ' || true)
[ "$(printf '%s\n' "$lo_entries" | head -n 40)" = "$entries" ] ||
  fail "LibreOffice reads other entries: $(printf '%s\n' "$lo_entries" | head -n 5)"

kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"
echo "passed: the table of contents shows the pages of the pagination, and LibreOffice reads it"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
