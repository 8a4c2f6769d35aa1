#!/bin/sh
# Hyphenates a word list with the program's engine on the built data file and compares the
# result with the separate reference hyphenator run on the distribution's pattern file.
#   run_hyphenation_reference.sh HYPHCONV DATAFILE PATTERNS.dic LANGID WORDS.txt OUTDIR
set -eu
hyphconv=$1 data=$2 patterns=$3 lang=$4 words=$5 out=$6
mkdir -p "$out"
"$hyphconv" hyphenate "$data" "$lang" "$words" > "$out/hyphenated-$lang.txt"
exec python3 "$(dirname "$0")/hyphenation_reference.py" "$patterns" "$lang" "$words" --compare "$out/hyphenated-$lang.txt"
