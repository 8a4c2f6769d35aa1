#!/usr/bin/env bash
# Regenerates the Word 97-2003 samples in word/ and the DOCX samples in docx/ from the documents in sources/ with LibreOffice
# Writer (Debian package libreoffice-writer-nogui), and beside each the text LibreOffice exports
# from the .doc it wrote (UTF-8, one line a paragraph). The generated files are committed, so the
# tests need no LibreOffice. pic-*.png and pic-*.jpg in word/ are the pictures inside
# sources/pictures.fodt, kept for comparing pixels.
set -euo pipefail
cd "$(dirname "$0")"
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
echo "written: $(ls $out/*.doc | wc -l) documents, $(ls docx/*.docx | wc -l) packages"
