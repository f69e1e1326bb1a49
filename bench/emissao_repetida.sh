#!/usr/bin/env bash
# `morvia-doc issue` repeated as a retried job would repeat it, on a new SQLite ledger: four
# runs of one chunk each at once (how many succeed, how many keys), then every chunk run again,
# twice (how many copies the ledger holds for the recipients). Prints one line per step.
# Usage: bench/emissao_repetida.sh [build-dir]   (N overrides the recipients per chunk)
set -euo pipefail

BUILD=${1:-build}
N=${N:-3}
[[ -x $BUILD/morvia-doc ]] || { echo "missing $BUILD/morvia-doc" >&2; exit 1; }
command -v gs >/dev/null || { echo "missing ghostscript" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
cd "$W"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dFirstPage=1 -dLastPage=1 \
  -sOutputFile=doc.pdf "$RAIZ/samples/relatorio.ps"
for k in 0 1 2 3; do { echo "name,email"; for i in $(seq 1 "$N"); do echo "P$k$i,p$k$i@x"; done; } > "part-$k.csv"; done

rodada() {
  local ok=0
  for k in 0 1 2 3; do
    "$BUILD/morvia-doc" issue doc.pdf --to "part-$k.csv" --out out --ledger ledger.sqlite \
      > "out-$k.txt" 2> "err-$k.txt" &
  done
  for k in 0 1 2 3; do wait -n && ok=$((ok + 1)) || true; done
  echo "$ok"
}

ok=$(rodada)
chaves=$(ls ledger.sqlite.key* 2>/dev/null | wc -l)
printf 'four chunks at once on a new ledger: %d of 4 runs succeeded, %d key file(s)\n' "$ok" "$chaves"
grep -h "morvia-doc:" err-*.txt | grep -v "key was created" | sort | uniq -c | sed 's/^/  /' || true
for vez in again "once more"; do
  ok=$(rodada)
  linhas=$("$BUILD/morvia-doc" ledger export --csv --ledger ledger.sqlite | tail -n +2 | wc -l)
  printf 'the four chunks %s: %d of 4 runs succeeded; the ledger holds %d copies for %d recipients\n' \
    "$vez" "$ok" "$linhas" $((4 * N))
done
