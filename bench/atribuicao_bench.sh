#!/usr/bin/env bash
# How often whatever surfaces of a printed copy is attributed to it: pages of Debian manuals
# issued with the ledger's own key to two people, Ana's copy printed by ghostscript at 600 dpi
# and scanned through printscan the typical way, then each page cut as a leak keeps it (the top
# half, a middle band, a centred square of 35 % of the page and one of 35 % a side (12 % of the
# page), a phone's photo of the top half; none recording
# its density) and read with verify --ledger. Prints, for the whole page and for each cut, the
# pages attributed of the pages read (and how many verified), and the same for Ana's dots moved
# onto a page of another manual, read whole and as its top half: those must be 0. The other
# attributions follow, each with how many pages got it.
# Usage: bench/atribuicao_bench.sh [build-dir]   (MANUAIS overrides the manuals, as
# "FILE:FIRST-LAST ..."; needs gs, python3 and the manuals below)
set -euo pipefail

BUILD=${1:-build}
MIME=$(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1 || true)
TASN=/usr/share/doc/libtasn1-doc/libtasn1.pdf
MANUAIS=${MANUAIS:-"$MIME:2-11 $TASN:3-8"}
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
for t in gs python3; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# The manuals at hand, each with its pages.
docs=()
for m in $MANUAIS; do
  f=${m%:*}
  [[ -r $f ]] || { echo "missing ${f:-a manual} (skipped)" >&2; continue; }
  docs+=("$m")
done
((${#docs[@]})) || { echo "no manual to read: install shared-mime-info or libtasn1-doc" >&2; exit 1; }
cd "$TMP"

# Another page to move dots onto: the next manual's (the first's for the last), or a page of
# prose drawn by ghostscript when there is one manual.
outra() {
  local i=$1 n=${#docs[@]}
  if ((n > 1)); then
    local o=${docs[$(((i + 1) % n))]}
    echo "${o%:*} ${o##*:}"
  else
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=letter -dFIXEDMEDIA \
      -sOutputFile=prosa.pdf -c '/Times-Roman 12 selectfont 1 1 40 { /i exch def 72 740 i 16 mul
      sub moveto (Minutes of another meeting altogether, one line after another of them.) show }
      for showpage' >/dev/null
    echo "$TMP/prosa.pdf 1-1"
  fi
}

# gs options for one page.
pagina() { echo "-dFirstPage=$1 -dLastPage=$1"; }
TIPICA=(--dpi-scan 300 --toner 1 --borrao 0.7 --ruido 3 --rot 0.5)
printf 'name\nAna Silva\nBo Chen\n' >to.csv
for ((i = 0; i < ${#docs[@]}; i++)); do
  m=${docs[$i]}
  f=${m%:*} faixa=${m##*:}
  primeira=${faixa%-*} ultima=${faixa#*-}
  "$BUILD/morvia-doc" issue "$f" --to to.csv --out "out$i" --ledger l.sqlite --pages "$faixa" \
    --json >"emitidas$i.jsonl"
  copia=$(head -1 "emitidas$i.jsonl" | sed 's/.*"file":"\([^"]*\)".*/\1/')
  read -r of ofaixa <<<"$(outra "$i")"
  op=${ofaixa%-*} ou=${ofaixa#*-}
  echo "$(basename "$f"): pages $faixa, dots moved onto $(basename "$of")" >&2
  for ((k = primeira; k <= ultima; k++)); do
    p=d${i}p$k
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 $(pagina "$k") -sOutputFile=gs.pgm \
      "$copia"
    imprime() { "$BUILD/printscan" gs.pgm "$@" --dpi-doc 600 >/dev/null 2>&1; }
    imprime "inteira_$p.png" "${TIPICA[@]}"
    imprime "metade_$p.png" "${TIPICA[@]}" --parte-base 0.5 --dpi-gravado 0
    imprime "faixa_$p.png" "${TIPICA[@]}" --parte-topo 0.3 --parte-base 0.7 --dpi-gravado 0
    imprime "quadrado_$p.png" "${TIPICA[@]}" --parte-topo 0.205 --parte-base 0.795 \
      --parte-esquerda 0.205 --parte-direita 0.795 --dpi-gravado 0
    imprime "pequeno_$p.png" "${TIPICA[@]}" --parte-topo 0.325 --parte-base 0.675 \
      --parte-esquerda 0.325 --parte-direita 0.675 --dpi-gravado 0
    imprime "foto_$p.png" --captura celular --parte-base 0.5 --dpi-gravado 0
    rm gs.pgm
    # Ana's dots (her page's pixels that differ from the manual's, at the layout's grid) laid
    # over the other manual's page drawn at the same size.
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r200 $(pagina "$k") -sOutputFile=o.pbm "$f"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r200 $(pagina "$k") -sOutputFile=c.pbm \
      "$copia"
    tamanho=$(python3 -c 'import sys; t=open(sys.argv[1],"rb").read().split(b"\n"); print([l for l in t[1:] if not l.startswith(b"#")][0].decode().replace(" ", "x"))' o.pbm)
    alvo=$((op + (k - primeira) % (ou - op + 1)))
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r200 -g"$tamanho" -dFIXEDMEDIA -dPDFFitPage \
      $(pagina "$alvo") -sOutputFile=a.pbm "$of"
    python3 - o.pbm c.pbm a.pbm movida.pbm <<'EOF'
import sys
def le(n):
    d = open(n, 'rb').read()
    campos, i = [], 0
    while len(campos) < 3:
        j = d.index(b'\n', i)
        linha, i = d[i:j], j + 1
        if not linha.startswith(b'#'):
            campos += linha.split()
    return campos[1:], int.from_bytes(d[i:], 'big'), len(d) - i
(ta, o, n), (tc, c, _), (tb, a, _) = le(sys.argv[1]), le(sys.argv[2]), le(sys.argv[3])
assert ta == tc == tb, (ta, tc, tb)
m = o ^ c
r = (a & ~m) | (c & m)
open(sys.argv[4], 'wb').write(b'P4\n' + b' '.join(ta) + b'\n' + r.to_bytes(n, 'big'))
EOF
    "$BUILD/printscan" movida.pbm "movida_$p.png" "${TIPICA[@]}" >/dev/null 2>&1
    "$BUILD/printscan" movida.pbm "movidametade_$p.png" "${TIPICA[@]}" --parte-base 0.5 \
      --dpi-gravado 0 >/dev/null 2>&1
  done
done

# Pages attributed of pages read, for the files of one kind.
conta() {
  local nome=$1 tipo=$2
  local arquivos=("$tipo"_*.png)
  "$BUILD/morvia-doc" verify "${arquivos[@]}" --ledger l.sqlite --json >"$tipo.jsonl" 2>/dev/null || true
  local lidas atribuidas verificadas
  lidas=$(wc -l <"$tipo.jsonl")
  atribuidas=$(grep -c '"attribution":"attributed"' "$tipo.jsonl" || true)
  verificadas=$(grep -c '"verdict":"verified"' "$tipo.jsonl" || true)
  # The attributions of the others, each with its count.
  local outras
  outras=$(grep -o '"attribution":"[a-z_]*"' "$tipo.jsonl" | cut -d'"' -f4 | grep -vx attributed |
    sort | uniq -c | awk '{ printf "%s%s %d", (NR > 1 ? ", " : ""), $2, $1 }' || true)
  printf '%-28s %3d of %3d pages attributed (%d verified%s)\n' "$nome:" "$atribuidas" "$lidas" \
    "$verificadas" "${outras:+; $outras}"
}
conta "whole page" inteira
conta "top half" metade
conta "middle band (30-70 %)" faixa
conta "square, 35 % of the page" quadrado
conta "square, 35 % a side" pequeno
conta "phone photo of top half" foto
conta "moved dots, whole page" movida
conta "moved dots, top half" movidametade
echo "(moved dots must be 0 attributed)"
