#!/usr/bin/env bash
# The user's road on a real document: a 2-page report with text in fonts and a colour panel is
# signed with a text, which adds only a layer of dots (its text extracts as before); each marked
# page is printed and scanned by the simulator into a 300 dpi PNG, and the scans are verified.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
bin=$(cd "$build" && pwd)
demo="$bin/demo"
mkdir -p "$demo"
cd "$demo"
rm -f scan-*.png marked.pdf document.pdf

# Runs a step; the library's start-up banner is kept off the screen, any error is shown.
passo() {
  if ! "$@" 2>"$demo/stderr.txt"; then
    grep -v '^\[ .* \]$' "$demo/stderr.txt" >&2
    exit 1
  fi
}

echo "== A 2-page report in PDF with its fonts: gs -sDEVICE=pdfwrite ... samples/relatorio.ps"
passo gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dPDFSETTINGS=/prepress \
  -sOutputFile=document.pdf "$src/samples/relatorio.ps"

echo
echo "== Sign: morvia-doc sign document.pdf marked.pdf --text \"ACME copy 17\""
passo "$bin/morvia-doc" sign document.pdf marked.pdf --text "ACME copy 17"

echo
echo "== The document is kept: only dots were added"
for k in 1 2; do
  if [ "$(pdftotext -f $k -l $k document.pdf -)" = "$(pdftotext -f $k -l $k marked.pdf -)" ]; then
    echo "page $k: its text extracts as before"
  else
    echo "page $k: its text differs" >&2
    exit 1
  fi
done
antes=$(stat -c %s document.pdf)
depois=$(stat -c %s marked.pdf)
echo "document.pdf $antes bytes, marked.pdf $depois bytes: $((depois - antes)) bytes of dots"

echo
echo "== Print and scan each page at 300 dpi: printscan marked.pdf scan-K.png --pagina K --dpi-scan 300 ..."
for k in 1 2; do
  passo "$bin/printscan" marked.pdf "scan-$k.png" --pagina "$k" --dpi-scan 300 --toner 1.0 \
    --borrao 0.7 --ruido 3 --rot 0.5 --semente "$k"
done
echo "Scans written to $demo/scan-1.png and scan-2.png"

echo
echo "== Verify: morvia-doc verify scan-1.png scan-2.png"
"$bin/morvia-doc" verify scan-1.png scan-2.png 2>"$demo/stderr.txt" || {
  status=$?
  grep -v '^\[ .* \]$' "$demo/stderr.txt" >&2
  exit $status
}
