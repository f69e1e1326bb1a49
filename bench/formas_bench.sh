#!/usr/bin/env bash
# Blur of other shapes than the simulator's Gaussian: ten generated text pages, each signed
# with a number and printed and scanned at 200 dpi (toner 1, noise 3) with a blur of width
# BORRAO (default 1.8) in each shape of printscan's --forma-borrao; prints, per shape, the pages
# verified, the rungs that verified them and the time.
# Usage: bench/formas_bench.sh [build-dir]   (PAGINAS overrides the page count)
set -euo pipefail

BUILD=${1:-build}
BORRAO=${BORRAO:-1.8}
PAGINAS=${PAGINAS:-10}
for prog in morvia-doc geradoc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

for ((k = 1; k <= PAGINAS; k++)); do
  "$BUILD/geradoc" "p$k.bmp" 200 "$((100 + k))" 2>/dev/null
  "$BUILD/morvia-doc" sign "p$k.bmp" "m$k.bmp" --number "$k" >/dev/null
done
for forma in gauss disco cauda rastro; do
  scans=()
  for ((k = 1; k <= PAGINAS; k++)); do
    "$BUILD/printscan" "m$k.bmp" "$forma$k.png" --toner 1 --ruido 3 --borrao "$BORRAO" \
      --forma-borrao "$forma" --semente "$k" >/dev/null 2>&1
    scans+=("$forma$k.png")
  done
  t0=$EPOCHREALTIME
  { "$BUILD/morvia-doc" verify "${scans[@]}" --dpi 200 --json 2>/dev/null || true; } >"$forma.jsonl"
  t=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  n=$(grep -c '"verdict":"verified"' "$forma.jsonl" || true)
  rungs=$(grep -o '"verdict":"verified".*"conditioning":"[^"]*"' "$forma.jsonl" |
    sed 's/.*"conditioning":"//; s/"$//' | sort | uniq -c | tr -s ' ' | tr '\n' ';' || true)
  echo "$forma $BORRAO: $n of $PAGINAS verified in $t s; rungs:$rungs"
done
