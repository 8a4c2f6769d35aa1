#!/usr/bin/env bash
# Automatic hyphenation in the running program: a justified two-column English document with
# automatic hyphenation on, printed into a PDF file through File > Print ("Print to file"), has
# lines that end in a hyphen, and every word broken there is broken at a point that the
# separate small hyphenator finds with the distribution's en-US patterns.
#
#   run_hyphenated_print.sh QUORVELL WORDS.txt PATTERNS.dic REFERENCE.py WORKDIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (xvfb-run, xdotool, pdftotext, pdfinfo or python3 missing).
set -euo pipefail

if [ $# -ne 5 ]; then
  echo "usage: $0 QUORVELL WORDS.txt PATTERNS.dic REFERENCE.py WORKDIR" >&2
  exit 64
fi
quorvell=$(realpath "$1") words=$(realpath "$2") patterns=$(realpath "$3") reference=$(realpath "$4")
work=$(realpath -m "$5")
. "$(dirname "$0")/e2e_common.sh"

require_tools xvfb-run Xvfb xauth xdotool pdftotext pdfinfo python3
work_outside_temporary_folders
run_in_virtual_display "$1" "$2" "$3" "$4" "$work"

fresh_home "$work"
export QT_QPA_PLATFORM=xcb
# No print server: the Print dialog has no printer and prints into a file only.
export CUPS_SERVER=$work/no-print-server.sock
doc=$work/columns.rtf
pdf=$work/columns.pdf
# Two columns, justified, US English, automatic hyphenation on with a narrow zone: the longer
# words of the reference list, in a fixed shuffled order, twice over.
python3 - "$words" "$doc" <<'EOF'
import random
import sys
words = [w.strip() for w in open(sys.argv[1], encoding="latin-1") if len(w.strip()) >= 8 and w.strip().isalpha()]
random.Random(71).shuffle(words)
text = " ".join(words)
with open(sys.argv[2], "w", encoding="ascii") as out:
    out.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\hyphauto1\\hyphhotz72\\hyphcaps0"
              "\\sectd\\cols2\\colsx360\\pard\\plain\\qj\\lang1033\\f0\\fs22 " + text + "\\par "
              "\\pard\\plain\\qj\\lang1033\\f0\\fs22 " + " ".join(reversed(words)) + "\\par}")
EOF
cd "$work"

start_program "$work/quorvell.log"
xdotool windowsize --sync "$wid" 1000 800 || true
timeout $cap xdotool windowfocus --sync "$wid" || fail "the Quorvell window did not take the keyboard focus"

print_window() { xdotool search --onlyvisible --name '^Print$' 2>/dev/null | head -n 1; }
file_window() { xdotool search --onlyvisible --name '^Print to File$' 2>/dev/null | head -n 1; }
print_window_shown() { [ -n "$(print_window)" ]; }
file_window_shown() { [ -n "$(file_window)" ]; }
# Ctrl+P, again while the window missed the keys.
open_print_window() {
  print_window_shown && return 0
  xdotool windowfocus --sync "$wid" 2>/dev/null || return 1
  xdotool key --clearmodifiers ctrl+p
  sleep 1
  print_window_shown
}
wait_for $cap open_print_window || fail "Ctrl+P showed no Print window"
print_id=$(print_window)
timeout $cap xdotool windowfocus --sync "$print_id" || fail "the Print window did not take the focus"
# OK: with no printer the pages go into a file, whose name is asked for.
accept_print() {
  file_window_shown && return 0
  print_window_shown || return 1
  xdotool windowfocus --sync "$(print_window)" 2>/dev/null || return 1
  xdotool key --clearmodifiers Return
  sleep 1
  file_window_shown
}
wait_for 60 accept_print || fail "OK in the Print window asked for no file name"
fid=$(file_window)
timeout $cap xdotool windowfocus --sync "$fid" || fail "the Print to File window did not take the focus"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$pdf"
xdotool key Return
printed() { [ -s "$pdf" ] && pdfinfo "$pdf" >"$work/pdfinfo.txt" 2>/dev/null; }
wait_for $cap printed || {
  import -silent -root "$work/shot-print.png" 2>/dev/null || true
  fail "no PDF was printed into $pdf (see $work/shot-print.png)"
}
kill -0 "$pid" 2>/dev/null || fail "Quorvell ended: $(cat "$work/quorvell.log")"

# The text of each page's left half, then its right half: the columns in reading order.
pages=$(sed -n 's/^Pages: *//p' "$work/pdfinfo.txt")
read -r width height < <(sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p' "$work/pdfinfo.txt")
half=$(python3 -c "print(int(float('$width') / 2))")
: >"$work/columns.txt"
for page in $(seq 1 "$pages"); do
  for x in 0 "$half"; do
    pdftotext -layout -f "$page" -l "$page" -x "$x" -y 0 -W "$half" -H "${height%.*}" "$pdf" - >>"$work/columns.txt"
  done
done
# The words broken at line ends: the head before the hyphen and the tail that starts the next
# line.
python3 - "$work/columns.txt" "$work/broken.txt" "$work/heads.txt" <<'EOF'
import sys
lines = [l.strip() for l in open(sys.argv[1], encoding="utf-8").read().replace("\f", "\n").split("\n")]
lines = [l for l in lines if l]
broken, heads = [], []
for a, b in zip(lines, lines[1:]):
    if not a or a[-1] not in "-\u00ad\u2010":
        continue
    head = a[:-1].split()[-1] if a[:-1].split() else ""
    tail = b.split()[0]
    if head.isalpha() and tail.isalpha():
        broken.append(head + tail)
        heads.append(str(len(head)))
open(sys.argv[2], "w", encoding="latin-1").write("\n".join(broken) + "\n")
open(sys.argv[3], "w").write("\n".join(heads) + "\n")
EOF
count=$(grep -c . "$work/broken.txt" || true)
[ "$count" -ge 3 ] || fail "only $count hyphenated line ends in the printed columns: $(head -c 2000 "$work/columns.txt")"

# Each break against the points of the separate hyphenator.
python3 "$reference" "$patterns" 9 "$work/broken.txt" >"$work/reference.txt"
python3 - "$work/broken.txt" "$work/heads.txt" "$work/reference.txt" >"$work/check.txt" <<'EOF' ||
import sys
words = [l.strip() for l in open(sys.argv[1], encoding="latin-1") if l.strip()]
heads = [int(l) for l in open(sys.argv[2]) if l.strip()]
forms = [l.strip() for l in open(sys.argv[3], encoding="latin-1") if l.strip()]
bad = []
for word, head, form in zip(words, heads, forms):
    points, k = set(), 0
    for ch in form:
        if ch == "-":
            points.add(k)
        else:
            k += 1
    if head not in points:
        bad.append("%s broken after %d, points %s" % (word, head, form))
if len(forms) != len(words) or bad:
    print("\n".join(bad) or "the reference gave %d forms for %d words" % (len(forms), len(words)))
    sys.exit(1)
EOF
  fail "a line breaks a word where the patterns have no point: $(cat "$work/check.txt")"
echo "passed: $count words broken at line ends of the printed columns, each at a point of the en-US patterns"
if [ -n "${QV_E2E_REMOVE_WORKDIR:-}" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
fi
