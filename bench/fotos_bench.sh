#!/usr/bin/env bash
# Phone photos as hard as real ones: pages of Debian manuals issued with the ledger's own key to
# two people (the pages taking turns between them), printed by ghostscript at 600 dpi and
# photographed through printscan on a dark desk, with the printer's toner and the sensor's
# noise, keystone up to 8 %, turns up to 5 degrees, light falling to 60 %, blur up to 1.2 px,
# 250 to 320 pixels per inch on the page, JPEG 75 or 85 recording 72 dpi; each page's settings
# drawn from its own seed. Each photo keeps a part of the page: its top 55 %, its left 60 %, or
# its top-left corner (60 % each way). The same photos of the pages unmarked must never verify.
# Prints, per part, the photos read, verified, attributed to the right recipient and page, and
# wrong (a payload not issued for that page, or another name or page).
# Usage: bench/fotos_bench.sh [build-dir [reader-build-dir]]   (the reader's morvia-doc, to
# measure an older one on the same photos; MANUAIS overrides the manuals, as
# "FILE:FIRST-LAST ..."; GUARDA=DIR keeps the photos and records there; needs gs and python3)
set -euo pipefail

BUILD=${1:-build}
LEITOR=${2:-$BUILD}
MIME=$(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1 || true)
TASN=/usr/share/doc/libtasn1-doc/libtasn1.pdf
MANUAIS=${MANUAIS:-"$MIME:2-4 $TASN:3-4"}
[[ -x $BUILD/printscan && -x $LEITOR/morvia-doc ]] || { echo "missing printscan or morvia-doc" >&2; exit 1; }
for t in gs python3; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
BUILD=$(cd "$BUILD" && pwd)
LEITOR=$(cd "$LEITOR" && pwd)
if [[ -n ${GUARDA:-} ]]; then
  mkdir -p "$GUARDA"
  TMP=$(cd "$GUARDA" && pwd)
else
  TMP=$(mktemp -d)
  trap 'rm -rf "$TMP"' EXIT
fi
cd "$TMP"

# The parts kept: name and printscan's options.
declare -A PARTES=(
  [topo]="--parte-base 0.55"
  [lado]="--parte-direita 0.6"
  [canto]="--parte-base 0.6 --parte-direita 0.6"
)

# A photo's settings, drawn from the seed s.
ajustes() {
  python3 - "$1" <<'EOF'
import random, sys
r = random.Random(int(sys.argv[1]))
print(f"--captura celular --mesa 150 --refl-mesa {r.uniform(0.05, 0.2):.2f}"
      f" --trapezio {r.uniform(0, 0.08):.3f} --inclinacao {r.uniform(-5, 5):.2f}"
      f" --luz-linear {r.uniform(0.6, 0.9):.2f} --borrao {r.uniform(0.8, 1.2):.2f}"
      f" --ruido {r.uniform(2, 4):.1f} --toner {r.uniform(0.7, 1.2):.2f}"
      f" --dpi-scan {r.randint(250, 320)} --dpi-gravado 72 --semente {r.randint(1, 10**6)}"
      f" {r.choice(['jpg75', 'jpg85'])}")
EOF
}

printf 'name\nAna\nBo\n' >to.csv
: >esperadas.txt
i=0
for m in $MANUAIS; do
  f=${m%:*} faixa=${m##*:}
  [[ -r $f ]] || { echo "missing ${f:-a manual} (skipped)" >&2; continue; }
  primeira=${faixa%-*} ultima=${faixa#*-}
  "$BUILD/morvia-doc" issue "$f" --to to.csv --out "out$i" --ledger l.sqlite --pages "$faixa" \
    --json >"emitidas$i.jsonl" 2>/dev/null
  for ((k = primeira; k <= ultima; k++)); do
    # The pages take turns between the two recipients.
    linha=$(sed -n "$((1 + k % 2))p" "emitidas$i.jsonl")
    copia=$(sed 's/.*"file":"\([^"]*\)".*/\1/' <<<"$linha")
    serie=$(sed 's/.*"serial":\([0-9]*\).*/\1/' <<<"$linha")
    nome=$(sed 's/.*"recipient":"\([^"]*\)".*/\1/' <<<"$linha")
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage=$k -dLastPage=$k \
      -sOutputFile=m.pgm "$copia"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage=$k -dLastPage=$k \
      -sOutputFile=u.pgm "$f"
    read -r -a a <<<"$(ajustes $((1000 * i + k)))"
    ext=${a[-1]}
    unset 'a[-1]'
    for parte in "${!PARTES[@]}"; do
      p=d${i}p$k
      # shellcheck disable=SC2086
      "$BUILD/printscan" m.pgm "marcada_${parte}_$p.$ext" --dpi-doc 600 "${a[@]}" ${PARTES[$parte]} >/dev/null
      # shellcheck disable=SC2086
      "$BUILD/printscan" u.pgm "limpa_${parte}_$p.$ext" --dpi-doc 600 "${a[@]}" ${PARTES[$parte]} >/dev/null
      echo "marcada_${parte}_$p.jpg $serie $nome $k" >>esperadas.txt
    done
    echo "$(basename "$f") page $k ($nome): ${a[*]}" >&2
    rm -f m.pgm u.pgm
  done
  i=$((i + 1))
done

# Per part: photos read, verified, attributed to the right recipient and page, wrong.
printf '%-26s %5s %9s %11s %6s\n' "part" "read" "verified" "attributed" "wrong"
for parte in topo lado canto; do
  "$LEITOR/morvia-doc" verify marcada_"$parte"_*.jpg --ledger l.sqlite --json >"$parte.jsonl" 2>/dev/null || true
  "$LEITOR/morvia-doc" verify limpa_"$parte"_*.jpg --ledger l.sqlite --json >"limpa_$parte.jsonl" 2>/dev/null || true
  python3 - "$parte.jsonl" "limpa_$parte.jsonl" esperadas.txt "$parte" <<'EOF'
import json, os, sys
esperadas = {}
for l in open(sys.argv[3]):
    arq, serie, nome, pagina = l.split()
    esperadas[arq] = (serie, nome, int(pagina))
lidas = verificadas = atribuidas = erradas = 0
for l in open(sys.argv[1]):
    r = json.loads(l)
    lidas += 1
    if r.get("verdict") != "verified":
        continue
    verificadas += 1
    serie, nome, pagina = esperadas[os.path.basename(r["file"])]
    copia = r.get("copy", {})
    if r.get("payload") != serie or (copia and copia.get("recipient") != nome):
        erradas += 1
    elif r.get("attribution") == "attributed" and r.get("document_page") == pagina:
        atribuidas += 1
    elif r.get("attribution") == "attributed":
        erradas += 1
limpas = sum(1 for l in open(sys.argv[2]) if json.loads(l).get("verdict") == "verified")
nomes = {"topo": "top 55 %", "lado": "left 60 %", "canto": "top-left corner (60 %)"}
print(f"{nomes[sys.argv[4]]:<26} {lidas:5d} {verificadas:9d} {atribuidas:11d} {erradas:6d}")
print(f"{'  unmarked, verified':<26} {limpas:5d}   (must be 0)")
EOF
done
