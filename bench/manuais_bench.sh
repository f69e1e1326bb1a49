#!/usr/bin/env bash
# Whole real manuals through the user's road: each signed whole with a number, verified on the
# signed file itself, then every page printed by ghostscript at 600 dpi, through printscan at
# 300 dpi (the typical setting) and verified from the scans. Prints, per manual, the pages
# marked, verified on the file, and verified on paper (and on paper by a second build, OLD, for
# a before and after in the same run), with the rungs that verified.
# Usage: bench/manuais_bench.sh [build-dir]   (OLD=other-build-dir compares; MANUAIS overrides
# the list; needs gs, pdfinfo and the Debian manuals named below)
set -euo pipefail

BUILD=${1:-build}
OLD=${OLD:-}
MANUAIS=${MANUAIS:-"/usr/share/doc/bzip2/manual.pdf.gz /usr/share/doc/fontconfig/fontconfig-user.pdf.gz
/usr/share/doc/libtasn1-doc/libtasn1.pdf $(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1)
/usr/share/doc/zlib1g-dev/crc-doc.1.0.pdf.gz"}
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
for t in gs pdfinfo; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
BUILD=$(cd "$BUILD" && pwd)
[[ -n $OLD ]] && OLD=$(cd "$OLD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

# verified count and the rungs, from verify's JSON lines on standard input
conta() { grep -c '"verdict":"verified"' || true; }
degraus() { grep -o '"verdict":"verified".*"conditioning":"[^"]*"' | sed 's/.*"conditioning":"//; s/"$//' | sort | uniq -c | tr '\n' ';' || true; }

total=(0 0 0 0 0)
for m in $MANUAIS; do
  [[ -r $m ]] || { echo "skipped (missing): $m"; continue; }
  nome=$(basename "$m" .gz)
  rm -rf p && mkdir p
  case $m in *.gz) zcat "$m" >p/doc.pdf ;; *) cp "$m" p/doc.pdf ;; esac
  n=$(pdfinfo p/doc.pdf | awk '/^Pages:/ { print $2 }')
  "$BUILD/morvia-doc" sign p/doc.pdf p/marcado.pdf --number 77 --json --allow-unmarked \
    >p/sign.jsonl 2>/dev/null || true
  marcadas=$(grep -c '"status":"marked' p/sign.jsonl || true)  # weak ones too
  noarquivo=$({ "$BUILD/morvia-doc" verify p/marcado.pdf --json 2>/dev/null || true; } | conta)
  scans=()
  for ((k = 1; k <= n; k++)); do
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage=$k -dLastPage=$k \
      -sOutputFile=p/i.png p/marcado.pdf
    "$BUILD/printscan" p/i.png "p/s$k.png" --dpi-doc 600 --dpi-scan 300 --toner 3 --ganho 0.05 \
      --borrao 0.7 --ruido 3 --rot 0.5 --semente "$k" >/dev/null 2>&1
    scans+=("p/s$k.png")
  done
  rm -f p/i.png
  "$BUILD/morvia-doc" verify "${scans[@]}" --json >p/novo.jsonl 2>/dev/null || true
  papel=$(conta <p/novo.jsonl)
  antes="-"
  if [[ -n $OLD ]]; then
    antes=$({ "$OLD/morvia-doc" verify "${scans[@]}" --json 2>/dev/null || true; } | conta)
    total[4]=$((total[4] + antes))
  fi
  echo "$nome: $n pages, $marcadas marked, $noarquivo verified on the file, $papel on paper (before: $antes); rungs: $(degraus <p/novo.jsonl)"
  total=($((total[0] + n)) $((total[1] + marcadas)) $((total[2] + noarquivo)) $((total[3] + papel)) "${total[4]}")
done
echo "all: ${total[0]} pages, ${total[1]} marked, ${total[2]} verified on the file, ${total[3]} on paper (before: $([[ -n $OLD ]] && echo "${total[4]}" || echo -))"
