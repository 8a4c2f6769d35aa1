#!/usr/bin/env bash
# File > Batch Conversion in the running program, under a virtual X display in a home of its own:
# a folder of 20 mixed RTF, DOC, DOCX and ODT documents (five of each, some in sub-folders, a
# hidden file and a hidden folder beside them, and a link from a sub-folder back to the top that
# makes a loop) converted to DOCX with sub-folders included. LibreOffice reads every converted
# file with the text it reads from its source; the hidden names are not converted and the loop
# is not followed (the run ends, each file converted once).
#
# The sources are made by LibreOffice from RTF texts. An ODT source counts only when the program
# reads ODT: without that reader it is reported as failed and has no target.
#
#   run_batch_conversion.sh QUORVELL WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool or soffice missing).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 QUORVELL WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") work=$(realpath -m "$2")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool soffice
work_outside_temporary_folders
run_in_virtual_display "$1" "$2"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
lo() { timeout $cap soffice --headless -env:UserInstallation=file://$work/lo "$@" >/dev/null 2>&1; }

# Twenty sources with names of their own: f01..f05 RTF, f06..f10 DOC, f11..f15 DOCX, f16..f20 ODT.
src=$work/src
mkdir -p "$src/sub/deeper" "$work/made" "$src/.hidden"
for i in $(seq -w 1 20); do
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Document %s of the batch\\par Second paragraph %s with \\b bold\\b0  words.\\par}' \
    "$i" "$i" >"$work/made/f$i.rtf"
done
place() {  # place FILE: the top, sub/ or sub/deeper/ by its number
  local n=${1//[!0-9]/}
  case $((10#$n % 3)) in 0) echo "$src" ;; 1) echo "$src/sub" ;; 2) echo "$src/sub/deeper" ;; esac
}
convert_group() {  # convert_group FORMAT FIRST LAST
  local files=() i
  for i in $(seq -w "$2" "$3"); do files+=("$work/made/f$i.rtf"); done
  (cd "$work/made" && lo --convert-to "$1" --outdir "$work/made/$1" "${files[@]}") || fail "LibreOffice could not make the $1 sources"
}
convert_group doc 06 10
convert_group docx 11 15
convert_group odt 16 20
for i in $(seq -w 1 20); do
  n=$((10#$i))
  if [ $n -le 5 ]; then f=$work/made/f$i.rtf
  elif [ $n -le 10 ]; then f=$work/made/doc/f$i.doc
  elif [ $n -le 15 ]; then f=$work/made/docx/f$i.docx
  else f=$work/made/odt/f$i.odt; fi
  [ -f "$f" ] || fail "no source $f"
  cp "$f" "$(place "$i")/"
done
cp "$work/made/f01.rtf" "$src/.skipped.rtf"
cp "$work/made/f02.rtf" "$src/.hidden/inside.rtf"
ln -s ../.. "$src/sub/deeper/loop"
[ "$(find "$src" -type f -not -path '*/.*' | wc -l)" -eq 20 ] || fail "the source folder does not hold 20 documents"

# The program starts in the source folder (the dialog's first source folder) on a document of its own.
doc=$work/start.rtf
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Start\\par}' >"$doc"
cd "$src"
start_program "$work/quorvell.log"
named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

opened() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  # File > Save Special > Batch Conversion.
  xdotool key --clearmodifiers alt+f
  sleep 0.3
  xdotool key --clearmodifiers l
  sleep 0.3
  xdotool key --clearmodifiers a
  wait_for 10 named '^Batch Conversion$'
}
wait_for $cap opened || fail "File > Batch Conversion showed no dialog: $(cat "$work/quorvell.log")"
did=$(named '^Batch Conversion$')
timeout $cap xdotool windowfocus --sync "$did" || fail "the Batch Conversion dialog did not take the focus"
# RTF, DOC, DOCX and ODT ticked; COD and TXT passed; the source's Browse button passed; the
# sub-folders box ticked; DOCX chosen as the target (third item); OK.
xdotool key --clearmodifiers --delay 60 space Tab space Tab space Tab space Tab Tab Tab Tab space Tab Home Down Down Tab Tab
xdotool key --clearmodifiers Return

# The run ends with its report.
report() { xdotool search --onlyvisible --class '^Quorvell$' 2>/dev/null | grep -vx "$wid" | grep -vx "$did" | head -n 1; }
windows() { for w in $(xdotool search --onlyvisible --class '^Quorvell$' 2>/dev/null); do xdotool getwindowname "$w"; done | tr '\n' ';'; }
wait_for 60 report ||
  fail "the batch conversion did not end with a report; windows: $(windows); converted: $(find "$HOME" -name '*.docx' | wc -l); $(cat "$work/quorvell.log")"

# The target folder is the program's initial document folder: the one holding f03.docx (a
# document of the top folder).
first=$(find "$HOME" -name f03.docx -not -path "$src/*" | head -n 1)
[ -n "$first" ] || fail "no converted f03.docx under $HOME"
dest=$(dirname "$first")
converted=$(find "$dest" -name '*.docx' | wc -l)
odt_missing=0
for i in $(seq -w 16 20); do
  [ -f "$dest/$(realpath --relative-to="$src" "$(place "$i")")/f$i.docx" ] || odt_missing=$((odt_missing + 1))
done
if [ $odt_missing -ne 0 ] && [ $odt_missing -ne 5 ]; then fail "only some ODT sources were converted"; fi
[ $odt_missing -eq 5 ] && echo "note: the program reads no ODT yet; the five ODT sources were reported as failed"
[ "$converted" -eq $((20 - odt_missing)) ] || fail "$converted files converted, expected $((20 - odt_missing)): $(find "$dest" -type f)"
[ ! -e "$dest/.skipped.docx" ] && [ ! -e "$dest/.hidden" ] || fail "hidden names were converted"
[ ! -e "$dest/sub/deeper/loop" ] || fail "the link loop was followed"

# LibreOffice's text of each converted file equals its text of the source.
mkdir -p "$work/text/src" "$work/text/dest"
mapfile -t sources < <(find "$src" -type f -not -path '*/.*' | sort)
mapfile -t targets < <(find "$dest" -name '*.docx' | sort)
(cd "$work" && lo --convert-to txt:Text --outdir "$work/text/src" "${sources[@]}") || fail "LibreOffice could not read the sources"
(cd "$work" && lo --convert-to txt:Text --outdir "$work/text/dest" "${targets[@]}") || fail "LibreOffice could not read the converted files"
for t in "${targets[@]}"; do
  name=$(basename "$t" .docx)
  [ -f "$work/text/dest/$name.txt" ] || fail "LibreOffice did not read $t"
  diff <(tr -d '\r' <"$work/text/src/$name.txt") <(tr -d '\r' <"$work/text/dest/$name.txt") >/dev/null ||
    fail "the text of $t differs from its source: $(diff <(tr -d '\r' <"$work/text/src/$name.txt") <(tr -d '\r' <"$work/text/dest/$name.txt"))"
done
echo "batch conversion: $converted documents converted with their text"
