#!/usr/bin/env bash
# What the evidence report costs: a 10-page scanned PDF (pages of a Debian manual, signed,
# printed by ghostscript at 600 dpi, through printscan at 300 dpi, each page stored as the
# scanner's image in one PDF) read by a plain verify and by verify --report, the two runs
# alternated. Reports the median of each, their ratio, and the report's size.
# Usage: bench/relatorio_bench.sh [build-dir]   (RUNS overrides the runs, default 5; needs gs,
# qpdf and the manual below)
set -euo pipefail

BUILD=${1:-build}
RUNS=${RUNS:-5}
MANUAL=${MANUAL:-$(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1)}
for prog in morvia-doc printscan imgconv; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
for t in gs qpdf; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
[[ -r $MANUAL ]] || { echo "needs the shared-mime-info manual (shared-mime-info)" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

"$BUILD/morvia-doc" sign "$MANUAL" marcado.pdf --number 4242 >/dev/null
gs -q -dNOPAUSE -dBATCH -sDEVICE=pnggray -r600 -dFirstPage=1 -dLastPage=10 \
  -sOutputFile=impressa%02d.png marcado.pdf
paginas=()
for k in $(seq -w 1 10); do
  "$BUILD/printscan" "impressa$k.png" "scan$k.png" --dpi-doc 600 --dpi-scan 300 --toner 3 \
    --ganho 0.05 --borrao 0.7 --ruido 3 --rot 0.5 --semente "$((10#$k))" >/dev/null 2>&1
  "$BUILD/imgconv" gry "scan$k.png" "scan$k.pdf" 1 300 >/dev/null 2>&1
  paginas+=("scan$k.pdf")
done
qpdf --empty --pages "${paginas[@]}" -- scan.pdf
echo "input: 10-page scanned PDF, $(stat -c %s scan.pdf) bytes"
"$BUILD/morvia-doc" verify scan.pdf | sed 's/^/  /' || true

mediana() { sort -g | sed -n "$(((RUNS + 1) / 2))p"; }
tempo() {
  local t0=$EPOCHREALTIME
  "$BUILD/morvia-doc" verify scan.pdf "$@" >/dev/null 2>&1 || true
  awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
}
simples=()
relato=()
for ((i = 0; i < RUNS; i++)); do
  simples+=("$(tempo)")
  relato+=("$(tempo --report relatorio.html)")
  echo "run $((i + 1)): verify ${simples[-1]} s, with --report ${relato[-1]} s"
done
s=$(printf '%s\n' "${simples[@]}" | mediana)
r=$(printf '%s\n' "${relato[@]}" | mediana)
echo "median: verify $s s, verify --report $r s, ratio $(awk -v a="$s" -v b="$r" 'BEGIN { printf "%.3f", b / a }')"
echo "report: $(stat -c %s relatorio.html) bytes for 10 pages"
