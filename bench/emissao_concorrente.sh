#!/usr/bin/env bash
# Two `morvia-doc issue` runs at once on one ledger, 200 recipients each, on SQLite and on a
# PostgreSQL server this script starts on a private socket: every copy issued, no serial twice.
# Prints, per ledger, the copies issued, the distinct serials and the wall time of the pair.
# The copies are made with one key (a PostgreSQL ledger keeps none of its own); the SQLite
# ledger is laid out, with its key, by one copy issued first, so that the pair shares it.
# Usage: bench/emissao_concorrente.sh [build-dir]   (N overrides the recipients per run)
set -euo pipefail

BUILD=${1:-build}
N=${N:-200}
[[ -x $BUILD/morvia-doc ]] || { echo "missing $BUILD/morvia-doc" >&2; exit 1; }
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x $PGBIN/initdb ]] || { echo "missing PostgreSQL (apt-get install postgresql)" >&2; exit 1; }
command -v gs >/dev/null || { echo "missing ghostscript" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
TMP=$(mktemp -d)
chmod 755 "$TMP"
como=()
if [[ $(id -u) == 0 ]]; then
  chown postgres: "$TMP"
  como=(runuser -u postgres --)
fi
parar() {
  "${como[@]}" "$PGBIN/pg_ctl" -D "$TMP/pg" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$TMP"
}
trap parar EXIT
"${como[@]}" "$PGBIN/initdb" -D "$TMP/pg" -A trust -U morvia --no-sync >/dev/null
"${como[@]}" "$PGBIN/pg_ctl" -D "$TMP/pg" -l "$TMP/pg.log" -w \
  -o "-k $TMP -c listen_addresses='' -F" start >/dev/null
"$PGBIN/psql" -X -q -h "$TMP" -U morvia -d postgres -c "CREATE DATABASE ledger"

W=$(mktemp -d)
trap 'parar; rm -rf "$W"' EXIT
cd "$W"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dFirstPage=1 -dLastPage=1 \
  -sOutputFile=doc.pdf "$RAIZ/samples/relatorio.ps"
for k in a b; do { echo name; for i in $(seq 1 "$N"); do echo "$k $i"; done; } > "$k.csv"; done
"$BUILD/morvia-doc" keygen chave >/dev/null
export MORVIA_KEY=$W/chave
printf 'name\nfirst\n' > primeira.csv
"$BUILD/morvia-doc" issue doc.pdf --to primeira.csv --out primeira --ledger "$W/ledger.sqlite" >/dev/null

for livro in "$W/ledger.sqlite" "postgresql:///ledger?host=$TMP&user=morvia"; do
  rm -rf outa outb && mkdir outa outb
  t0=$EPOCHREALTIME
  "$BUILD/morvia-doc" issue doc.pdf --to a.csv --out outa --ledger "$livro" --json > a.jsonl &
  sleep 0.2  # the first lays out the ledger; the second then shares it
  "$BUILD/morvia-doc" issue doc.pdf --to b.csv --out outb --ledger "$livro" --json > b.jsonl &
  wait
  t1=$EPOCHREALTIME
  emitidas=$(cat a.jsonl b.jsonl | wc -l)
  antes=$([[ $livro == postgresql* ]] && echo 0 || echo 1)
  distintos=$(cat a.jsonl b.jsonl | sed -E 's/.*"serial":([0-9]+).*/\1/' | sort -u | wc -l)
  nolivro=$("$BUILD/morvia-doc" ledger export --csv --ledger "$livro" | tail -n +2 | cut -d, -f1 | sort -u | wc -l)
  nolivro=$((nolivro - antes))
  printf '%-10s copies issued %d of %d, distinct serials %d, in the ledger %d, %.1f s\n' \
    "$([[ $livro == postgresql* ]] && echo PostgreSQL || echo SQLite)" "$emitidas" $((2 * N)) \
    "$distintos" "$nolivro" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')"
done
