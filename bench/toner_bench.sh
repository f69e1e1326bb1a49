#!/usr/bin/env bash
# Heavy toner: pages of Debian manuals issued with the ledger's own key to two people, Ana's
# copy printed by ghostscript at 600 dpi, then through printscan as a worn printer with heavy
# toner prints it (spread 2.5, dot gain 0.3, stray toner around the marks of a few widths and
# densities) and a flatbed scans it in grey at 300 dpi; each read with verify --ledger. The
# same pages unmarked go through the same settings: none may verify. Prints, per setting, the
# pages, those read (a record that is no error), verified, attributed to Ana and wrong (a payload or name not hers; must be 0),
# and the rungs that verified them.
# Usage: bench/toner_bench.sh [build-dir]   (MANUAIS overrides the manuals, as
# "FILE:FIRST-LAST ..."; needs gs and the manuals below)
set -euo pipefail

BUILD=${1:-build}
MIME=$(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1 || true)
TASN=/usr/share/doc/libtasn1-doc/libtasn1.pdf
MANUAIS=${MANUAIS:-"$MIME:2-4 $TASN:3-4"}
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
command -v gs >/dev/null || { echo "needs gs" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

# Each setting: a name, then printscan's options.
BASE="--dpi-scan 300 --toner 2.5 --ganho 0.3 --borrao 0.7 --ruido 3"
AJUSTES=(
  "plain|$BASE"
  "halo-3-0.4|$BASE --halo 3 --halo-tom 0.4"
  "halo-4-0.45|$BASE --halo 4 --halo-tom 0.45"
  "halo-5-0.35|$BASE --halo 5 --halo-tom 0.35"
  "halo-3-0.5-blur|$BASE --halo 3 --halo-tom 0.5 --borrao 1"
)

printf 'name\nAna Silva\nBo Chen\n' >to.csv
n=0
for m in $MANUAIS; do
  f=${m%:*} faixa=${m##*:}
  [[ -r $f ]] || { echo "missing ${f:-a manual} (skipped)" >&2; continue; }
  "$BUILD/morvia-doc" issue "$f" --to to.csv --out "out$n" --ledger l.sqlite --pages "$faixa" \
    --json >"emitidas$n.jsonl"
  copia=$(grep '"Ana Silva"' "emitidas$n.jsonl" | sed 's/.*"file":"\([^"]*\)".*/\1/')
  for ((k = ${faixa%-*}; k <= ${faixa#*-}; k++)); do
    for fonte in marcada:"$copia" limpa:"$f"; do
      gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage=$k -dLastPage=$k \
        -sOutputFile=gs.pgm "${fonte#*:}"
      for a in "${AJUSTES[@]}"; do
        # shellcheck disable=SC2086
        "$BUILD/printscan" gs.pgm "${fonte%%:*}_${a%%|*}_d${n}p$k.png" --dpi-doc 600 ${a#*|} \
          --semente $((k + 1)) >/dev/null
      done
    done
  done
  n=$((n + 1))
done
((n)) || { echo "no manual to read: install shared-mime-info or libtasn1-doc" >&2; exit 1; }

printf '%-18s %5s %5s %9s %10s %5s %9s  %s\n' setting pages read verified attributed wrong \
  unmarked "rungs that verified"
for a in "${AJUSTES[@]}"; do
  nome=${a%%|*}
  "$BUILD/morvia-doc" verify marcada_"$nome"_*.png --ledger l.sqlite --json >m.jsonl 2>/dev/null || true
  "$BUILD/morvia-doc" verify limpa_"$nome"_*.png --ledger l.sqlite --json >l.jsonl 2>/dev/null || true
  paginas=$(wc -l <m.jsonl)
  lidas=$(grep -vc '"verdict":"error"' m.jsonl || true)
  verificadas=$(grep -c '"verdict":"verified"' m.jsonl || true)
  atribuidas=$(grep '"attribution":"attributed"' m.jsonl | grep -c '"recipient":"Ana Silva"' || true)
  erradas=$(grep '"verdict":"verified"' m.jsonl | grep -vc '"recipient":"Ana Silva"' || true)
  limpas=$(grep -c '"verdict":"verified"' l.jsonl || true)
  degraus=$(grep '"verdict":"verified"' m.jsonl | grep -o '"conditioning":"[^"]*"' | cut -d'"' -f4 |
    sort | uniq -c | awk '{ $1 = $1 "x"; printf "%s%s", (NR > 1 ? ", " : ""), $0 }' || true)
  printf '%-18s %5d %5d %9d %10d %5d %9d  %s\n' "$nome" "$paginas" "$lidas" "$verificadas" \
    "$atribuidas" "$erradas" "$limpas" "$degraus"
done
echo "(wrong and unmarked must be 0)"
