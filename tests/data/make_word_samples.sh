#!/usr/bin/env bash
# Regenerates the Word 97-2003 samples in word/ and the DOCX samples in docx/ from the documents in sources/ with LibreOffice
# Writer (Debian package libreoffice-writer-nogui), and beside each the text LibreOffice exports
# from the .doc it wrote (UTF-8, one line a paragraph). docx/ also gets pandoc's packages of the
# Markdown sources (pandoc-*.docx, Debian package pandoc) and the python-docx ones of
# make_docx_samples.py (py-*.docx, Debian package python3-docx), each with LibreOffice's text too,
# and fuzz/corpus/docxread/ a seed of each package. The generated files are committed, so the
# tests need none of these programs. pic-*.png and pic-*.jpg in word/ are the pictures inside
# sources/pictures.fodt, kept for comparing pixels.
set -euo pipefail
cd "$(dirname "$0")"
command -v soffice >/dev/null || { echo "needs LibreOffice: apt-get install libreoffice-writer-nogui" >&2; exit 1; }
command -v pandoc >/dev/null || { echo "needs pandoc: apt-get install pandoc" >&2; exit 1; }
/usr/bin/python3 -c 'import docx' 2>/dev/null ||
  { echo "needs python-docx: apt-get install python3-docx" >&2; exit 1; }
out=word
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
lo() {  # lo SOURCE FORMAT [INPUT-FILTER]
  HOME=$tmp timeout 180 soffice --headless --norestore -env:UserInstallation=file://$tmp/profile \
    ${3:+--infilter="$3"} --convert-to "$2" --outdir "$tmp" "$1" >/dev/null 2>&1
}
for src in sources/*.html sources/*.txt sources/*.fodt; do
  name=$(basename "${src%.*}")
  case $src in
    *.html) lo "$src" 'doc:MS Word 97' "HTML (StarWriter)" ;;
    *) lo "$src" 'doc:MS Word 97' ;;
  esac
  mv "$tmp/$name.doc" "$out/lo-$name.doc"
  lo "$out/lo-$name.doc" 'txt:Text (encoded):UTF8'
  mv "$tmp/lo-$name.txt" "$out/lo-$name.txt"
done
# Sources made only into Word documents: sources/word-only/japanese-styles.fodt has two
# user styles with Japanese names of the same length, a heading and a body style.
for src in sources/word-only/*.fodt; do
  name=$(basename "${src%.*}")
  lo "$src" 'doc:MS Word 97'
  mv "$tmp/$name.doc" "$out/lo-$name.doc"
  lo "$out/lo-$name.doc" 'txt:Text (encoded):UTF8'
  mv "$tmp/lo-$name.txt" "$out/lo-$name.txt"
done
# The same sources as DOCX packages, each with the text LibreOffice exports from its .docx.
for src in sources/*.html sources/*.txt sources/*.fodt; do
  name=$(basename "${src%.*}")
  case $src in
    *.html) lo "$src" 'docx:MS Word 2007 XML' "HTML (StarWriter)" ;;
    *) lo "$src" 'docx:MS Word 2007 XML' ;;
  esac
  mv "$tmp/$name.docx" "docx/lo-$name.docx"
  lo "docx/lo-$name.docx" 'txt:Text (encoded):UTF8'
  mv "$tmp/lo-$name.txt" "docx/lo-$name.txt"
done
# pandoc's packages of the Markdown sources and python-docx's, with LibreOffice's text of each.
for src in sources/*.md; do
  pandoc -s -t docx -o "docx/pandoc-$(basename "${src%.md}").docx" "$src"
done
/usr/bin/python3 make_docx_samples.py
for file in docx/pandoc-*.docx docx/py-*.docx; do
  name=$(basename "${file%.docx}")
  lo "$file" 'txt:Text (encoded):UTF8'
  mv "$tmp/$name.txt" "docx/$name.txt"
done
# The fuzz target's seeds: the parts it packs, in its order, between lines "----"; not of the
# python-docx packages, whose styles alone are some 350 KB.
/usr/bin/python3 - docx/*.docx <<'EOF'
import os, sys, zipfile
names = ["word/document.xml", "word/styles.xml", "word/numbering.xml", "word/footnotes.xml",
         "word/endnotes.xml", "word/header1.xml", "word/settings.xml", "word/_rels/document.xml.rels"]
for path in sys.argv[1:]:
    package = zipfile.ZipFile(path)
    held = set(package.namelist())
    texts = [package.read(n) if n in held else b"" for n in names]
    if sum(map(len, texts)) > 65536:
        continue
    seed = os.path.join("../../fuzz/corpus/docxread", os.path.basename(path)[:-5] + ".parts")
    with open(seed, "wb") as out:
        out.write(b"\n----\n".join(texts))
EOF
echo "written: $(ls $out/*.doc | wc -l) documents, $(ls docx/*.docx | wc -l) packages"
