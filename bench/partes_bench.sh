#!/usr/bin/env bash
# How often a part of a printed page is attributed to its copy and page: a Debian manual issued
# to two recipients with the ledger's own key, each page printed by ghostscript at 600 dpi and
# scanned at 300 dpi through printscan, then cut three ways (the top half and a middle band, both
# saved with no density, and a square of 35 % of the page, 0.59 of each side); every part
# verified with the ledger in one run.
# Prints each part's verdict, attribution, page found and correlation, then the figure: parts
# attributed to the right recipient and page, of parts read (verified).
# Usage: bench/partes_bench.sh [build-dir]   (MANUAL, PAGES override the manual and its pages)
set -euo pipefail

BUILD=${1:-build}
# shared-mime-info's manual, found by its folder (the first PDF in it).
MANUAL=${MANUAL:-$(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1 || true)}
PAGES=${PAGES:-"2 3 4 5 6 7 8 9 10 11 12 13"}
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
[[ -r $MANUAL ]] || { echo "missing $MANUAL: install shared-mime-info, or set MANUAL" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

cp "$MANUAL" manual.pdf
printf 'name,email\nAna,ana@x.org\nBruno,b@x.org\n' >to.csv
"$BUILD/morvia-doc" issue manual.pdf --to to.csv --out out --ledger ledger.sqlite --json >issued.txt
mapfile -t COPIAS < <(grep "\"serial\"" issued.txt | sed -E 's/.*"file":"([^"]*)".*/\1/')
NOMES=(Ana Bruno)
TIPICA=(--dpi-doc 600 --dpi-scan 300 --toner 3 --ganho 0.05 --borrao 0.7 --ruido 3 --rot 0.5)
CORTES=("top half|--parte-base 0.5 --dpi-gravado 0"
        "middle band|--parte-topo 0.35 --parte-base 0.65 --dpi-gravado 0"
        "35 % square|--parte-topo 0.2 --parte-base 0.79 --parte-esquerda 0.2 --parte-direita 0.79")
scans=()
: >esperado.txt
k=0
for p in $PAGES; do
  q=$((k % 2))
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage="$p" -dLastPage="$p" \
    -sOutputFile=i.png "${COPIAS[$q]}"
  for corte in "${CORTES[@]}"; do
    IFS='|' read -r nome opcoes <<<"$corte"
    s="s$k.png"
    # shellcheck disable=SC2086
    "$BUILD/printscan" i.png "$s" "${TIPICA[@]}" --semente $((k + 1)) $opcoes 2>/dev/null
    scans+=("$s")
    printf '%s\t%s\t%s\t%s\n' "$s" "$p" "${NOMES[$q]}" "$nome" >>esperado.txt
    k=$((k + 1))
  done
done
"$BUILD/morvia-doc" verify "${scans[@]}" --ledger ledger.sqlite --json >lidas.txt 2>"${ERROS:-/dev/null}" || true
python3 - esperado.txt lidas.txt <<'PY'
import json, sys
esperado = {l.split('\t')[0]: l.rstrip('\n').split('\t')[1:] for l in open(sys.argv[1])}
lidas = lidos = certas = 0
for linha in open(sys.argv[2]):
    j = json.loads(linha)
    nome = j.get('file', '').split('/')[-1]
    if nome not in esperado:
        continue
    pagina, quem, corte = esperado[nome]
    lidas += 1
    verificada = j.get('verdict') == 'verified'
    lidos += verificada
    copia = j.get('copy') or {}
    certa = (verificada and j.get('attribution') == 'attributed' and
             str(j.get('document_page')) == pagina and copia.get('recipient') == quem)
    certas += certa
    print(f"page {pagina:>3} {corte:<12} {j.get('verdict', ''):<11} "
          f"{j.get('attribution', ''):<18} found page {j.get('document_page', '-')!s:<3} "
          f"r {j.get('page_similarity', '-')!s:<6} {'ok' if certa else ''}")
print(f"parts attributed to their copy and page: {certas} of {lidos} read ({lidas} parts)")
PY
