#!/usr/bin/env bash
# File > Save Special > Save As eBook in the running program, under a virtual X display in a
# home of its own: the file dialog takes the book's name, the Save As eBook dialog starts with
# the document's title and is saved with a publisher typed in; the book passes epubcheck and
# pandoc reads the document's text back from it.
#
#   run_save_as_ebook.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool, epubcheck or pandoc missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool java pandoc unzip
[ -f /usr/share/java/epubcheck.jar ] || { echo "epubcheck missing: skipped" >&2; exit 77; }
work_outside_temporary_folders
run_in_virtual_display "$1" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
doc=$work/story.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 DejaVu Sans;}}{\stylesheet{\s0 Normal;}{\s1 heading 1;}}' \
  '{\info{\title The Lighthouse}}' \
  '\pard\plain\s1\f0\fs32 First Chapter\par' '\pard\plain\f0\fs24 The keeper climbed the stairs.\par' \
  '\pard\plain\s1\f0\fs32 Second Chapter\par' '\pard\plain\f0\fs24 The lamp was lit at dusk.\par}' >"$doc"
book=$work/home/docs/lighthouse.epub
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window_named "$1")" ]; }

open_save_dialog() {
  shown "Save Document As eBook..." && return 0
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers Escape Escape
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key l
  sleep 0.5
  xdotool key e
  sleep 1
  shown "Save Document As eBook..."
}
wait_for $cap open_save_dialog || fail "File > Save Special > Save As eBook showed no file dialog"
fid=$(window_named "Save Document As eBook...")
timeout $cap xdotool windowfocus --sync "$fid" || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$book"
xdotool key Return

wait_for 60 shown "Save As eBook" || fail "no Save As eBook dialog came"
bid=$(window_named "Save As eBook")
timeout $cap xdotool windowfocus --sync "$bid" || true
import -silent -window "$bid" "$work/shot-ebook.png" 2>/dev/null || true
xdotool key --clearmodifiers alt+p
xdotool type --delay 30 "Harbour Press"
xdotool key Return
written() { [ -s "$book" ] && ! shown "Save As eBook"; }
wait_for 60 written || fail "no book was written to $book (see $work/shot-ebook.png)"

report=$(java -jar /usr/share/java/epubcheck.jar -q "$book" 2>&1) || fail "epubcheck refused the book: $report"
unzip -p "$book" Ops/content.opf | grep -q '<dc:publisher>Harbour Press</dc:publisher>' ||
  fail "the publisher typed in is not in the package: $(unzip -p "$book" Ops/content.opf)"
text=$(pandoc -f epub -t plain --wrap=none "$book")
for line in "First Chapter" "The keeper climbed the stairs." "Second Chapter" "The lamp was lit at dusk."; do
  grep -qxF "$line" <<<"$text" || fail "pandoc did not read \"$line\" back: $text"
done
echo "passed"
