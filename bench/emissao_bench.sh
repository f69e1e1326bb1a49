#!/usr/bin/env bash
# What issuing copies costs: one 10-page document (pages 1-2 and 4-11 of the libtasn1 manual
# Debian ships; page 3, its table of contents, is set with dotted leaders that hide the mark)
# for 20 recipients, with `morvia-doc issue` (each page rendered and checked once,
# then marked per copy) beside 20 `morvia-doc sign` calls in a loop (the same copies made one by
# one), and one `sign` alone. Wall time of the whole run (median of RUNS), the per-copy cost and
# the ratio of issue to the loop. The ledger is a fresh SQLite file each run.
# Usage: bench/emissao_bench.sh [build-dir] [manual.pdf]   (RUNS overrides the runs, default 3)
set -euo pipefail

BUILD=${1:-build}
MANUAL=${2:-/usr/share/doc/libtasn1-doc/libtasn1.pdf}
RUNS=${RUNS:-3}
[[ -x $BUILD/morvia-doc ]] || { echo "missing $BUILD/morvia-doc" >&2; exit 1; }
[[ -r $MANUAL ]] || { echo "missing $MANUAL (apt-get install libtasn1-doc)" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "missing qpdf" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

qpdf --empty --pages "$MANUAL" 1-2,4-11 -- doc.pdf
{ echo name; for k in $(seq 1 20); do echo "Recipient $k"; done; } > to.csv

mediana() { sort -g | sed -n "$(((RUNS + 1) / 2))p"; }
tempo() {  # seconds a command takes
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}
emite() {
  rm -rf out l.sqlite && mkdir out
  "$BUILD/morvia-doc" issue doc.pdf --to to.csv --out out --ledger l.sqlite
}
laco() {
  rm -rf out && mkdir out
  for k in $(seq 1 20); do "$BUILD/morvia-doc" sign doc.pdf "out/$k.pdf" --number "$((1000 + k))"; done
}
um() { "$BUILD/morvia-doc" sign doc.pdf um.pdf --number 1001; }

ti=() tl=() tu=()
for ((i = 0; i < RUNS; i++)); do
  ti+=("$(tempo emite)")
  tl+=("$(tempo laco)")
  tu+=("$(tempo um)")
done
i=$(printf '%s\n' "${ti[@]}" | mediana)
l=$(printf '%s\n' "${tl[@]}" | mediana)
u=$(printf '%s\n' "${tu[@]}" | mediana)
emite >/dev/null 2>&1
printf 'copies issued: %s (of 20)\n' "$(find out -name '*.pdf' | wc -l)"
printf '%-36s %9s %12s\n' case "median s" "s per copy"
printf '%-36s %9.2f %12.3f\n' "issue, 20 recipients" "$i" "$(awk -v a="$i" 'BEGIN { print a / 20 }')"
printf '%-36s %9.2f %12.3f\n' "20 sign calls in a loop" "$l" "$(awk -v a="$l" 'BEGIN { print a / 20 }')"
printf '%-36s %9.2f %12.3f\n' "one sign" "$u" "$u"
printf 'issue over the loop: %.2f (target at most 0.5)\n' "$(awk -v a="$i" -v b="$l" 'BEGIN { print a / b }')"
