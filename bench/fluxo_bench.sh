#!/usr/bin/env bash
# When verify's records come out: a six-page scan (a multi-page TIFF of six different marked
# pages, printed and scanned, two of them noisy enough to need the ladder), read with the
# records timed as they arrive on the pipe. Reports the first record's time as a share of the
# whole run, per run and as the median.
# Usage: bench/fluxo_bench.sh [build-dir]   (RUNS overrides the runs, default 5; needs tiffcp)
set -euo pipefail

BUILD=${1:-build}
RUNS=${RUNS:-5}
for prog in morvia-doc geradoc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
command -v tiffcp >/dev/null || { echo "needs tiffcp (libtiff-tools)" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

TIPICA=(--toner 1 --borrao 0.7 --ruido 3)
paginas=()
for k in 1 2 3 4 5 6; do
  "$BUILD/geradoc" "p$k.bmp" 200 "$k" 2>/dev/null
  "$BUILD/morvia-doc" sign "p$k.bmp" "d$k.bmp" --number "$k" >/dev/null
  extra=()
  ((k == 3 || k == 5)) && extra=(--ruido 14)
  "$BUILD/printscan" "d$k.bmp" "s$k.tif" "${TIPICA[@]}" --semente "$k" "${extra[@]}" 2>/dev/null
  paginas+=("s$k.tif")
done
tiffcp "${paginas[@]}" scan.tif
"$BUILD/morvia-doc" verify scan.tif --json 2>/dev/null | sed -E 's/.*"page":([0-9]+).*"verdict":"([^"]*)".*"conditioning":"([^"]*)".*/page \1: \2, \3/' || true

partes=()
for ((i = 0; i < RUNS; i++)); do
  t0=$EPOCHREALTIME
  primeiro=""
  while read -r _; do
    [[ -z $primeiro ]] && primeiro=$EPOCHREALTIME
  done < <("$BUILD/morvia-doc" verify scan.tif 2>/dev/null)
  t1=$EPOCHREALTIME
  parte=$(awk -v a="$t0" -v p="$primeiro" -v b="$t1" 'BEGIN { printf "%.3f %.3f %.1f", p - a, b - a, 100 * (p - a) / (b - a) }')
  echo "run $((i + 1)): first record at $(cut -d' ' -f1 <<<"$parte") s of $(cut -d' ' -f2 <<<"$parte") s ($(cut -d' ' -f3 <<<"$parte") %)"
  partes+=("$(cut -d' ' -f3 <<<"$parte")")
done
printf 'median share of the run before the first record: %s %%\n' \
  "$(printf '%s\n' "${partes[@]}" | sort -g | sed -n "$(((RUNS + 1) / 2))p")"
