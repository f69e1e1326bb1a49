#!/usr/bin/env bash
# Small pieces read together, and top strips read alone: pages of Debian manuals issued with the
# ledger's own key to two people, printed by ghostscript at 600 dpi and scanned through printscan
# the typical way, none recording its density. Four leaks, each of five centred squares of 35 %
# a side (12 % of a page) cut from five pages of one copy, are read with verify --together; the
# top 30 % strip of each of Ana's pages is read alone; the same squares and strips cut from the
# manuals as published (no mark) are read the same way. Prints, for each, what read (a whole
# pool or a piece verified), verified, was attributed, and was wrong (a payload or a name that
# is not the copy's): wrong and the unmarked ones verified must be 0.
# Usage: bench/pedacos_bench.sh [build-dir]   (MANUAIS overrides the manuals, as
# "FILE:FIRST-LAST ...", ten pages each; needs gs and python3)
set -euo pipefail

BUILD=${1:-build}
MIME=$(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1 || true)
TASN=/usr/share/doc/libtasn1-doc/libtasn1.pdf
MANUAIS=${MANUAIS:-"$MIME:2-11 $TASN:3-12"}
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
for t in gs python3; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

TIPICA=(--dpi-scan 300 --toner 1 --borrao 0.7 --ruido 3 --rot 0.5 --dpi-gravado 0)
QUADRADO=(--parte-topo 0.325 --parte-base 0.675 --parte-esquerda 0.325 --parte-direita 0.675)
TOPO=(--parte-base 0.3)
printf 'name\nAna Silva\nBo Chen\n' >to.csv

# One page of a PDF printed and scanned, as a square and as a top strip: quadrado_NAME.png,
# topo_NAME.png.
corta() {
  local pdf=$1 k=$2 nome=$3
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage="$k" -dLastPage="$k" \
    -sOutputFile=gs.pgm "$pdf"
  "$BUILD/printscan" gs.pgm "quadrado_$nome.png" --dpi-doc 600 "${TIPICA[@]}" "${QUADRADO[@]}" \
    >/dev/null 2>&1
  "$BUILD/printscan" gs.pgm "topo_$nome.png" --dpi-doc 600 "${TIPICA[@]}" "${TOPO[@]}" \
    >/dev/null 2>&1
  rm gs.pgm
}

# Each manual issued to both; the pieces of Ana's pages, of Bo's last five and of the
# published first five. The truth of each piece: serial and recipient (none when unmarked).
i=0
: >verdade.tsv
for m in $MANUAIS; do
  f=${m%:*} faixa=${m##*:}
  [[ -r $f ]] || { echo "missing ${f:-a manual} (skipped)" >&2; continue; }
  primeira=${faixa%-*}
  "$BUILD/morvia-doc" issue "$f" --to to.csv --out "out$i" --ledger l.sqlite --pages "$faixa" \
    --json >"emitidas$i.jsonl"
  ana=$(sed -n 1p "emitidas$i.jsonl" | sed 's/.*"file":"\([^"]*\)".*/\1/')
  bo=$(sed -n 2p "emitidas$i.jsonl" | sed 's/.*"file":"\([^"]*\)".*/\1/')
  sana=$(sed -n 1p "emitidas$i.jsonl" | sed 's/.*"serial":\([0-9]*\).*/\1/')
  sbo=$(sed -n 2p "emitidas$i.jsonl" | sed 's/.*"serial":\([0-9]*\).*/\1/')
  echo "$(basename "$f"): pages $faixa" >&2
  for ((j = 0; j < 10; j++)); do
    k=$((primeira + j))
    corta "$ana" "$k" "m${i}ana$j"
    printf 'm%sana%s\t%s\tAna Silva\n' "$i" "$j" "$sana" >>verdade.tsv
    if ((j >= 5)); then
      corta "$bo" "$k" "m${i}bo$j"
      printf 'm%sbo%s\t%s\tBo Chen\n' "$i" "$j" "$sbo" >>verdade.tsv
    else
      corta "$f" "$k" "m${i}livre$j"
      printf 'm%slivre%s\t\t\n' "$i" "$j" >>verdade.tsv
    fi
  done
  i=$((i + 1))
done
((i)) || { echo "no manual to read: install shared-mime-info or libtasn1-doc" >&2; exit 1; }

# The leaks: five squares of one copy each (Ana's first and last five pages of the first manual,
# Ana's first five and Bo's last five of the second, or of the first again); the unmarked ones.
ultimo=$((i - 1))
vaza() {
  local nome=$1
  shift
  "$BUILD/morvia-doc" verify "$@" --together --ledger l.sqlite --json >"$nome.jsonl" \
    2>/dev/null || true
}
quadrados() { local p=$1 a=$2; for ((j = a; j < a + 5; j++)); do echo "quadrado_$p$j.png"; done; }
vaza vazamento1 $(quadrados m0ana 0)
vaza vazamento2 $(quadrados m0ana 5)
vaza vazamento3 $(quadrados "m${ultimo}ana" 0)
vaza vazamento4 $(quadrados "m${ultimo}bo" 5)
vaza livres $(quadrados m0livre 0) $(quadrados "m${ultimo}livre" 0)
"$BUILD/morvia-doc" verify topo_*ana*.png --ledger l.sqlite --json >topos.jsonl 2>/dev/null || true
"$BUILD/morvia-doc" verify topo_*livre*.png --ledger l.sqlite --json >topolivres.jsonl \
  2>/dev/null || true

# read / verified / attributed / wrong, for pools (a leak: its pool's line, or a piece verified
# alone) and for pieces alone.
python3 - verdade.tsv vazamento1.jsonl vazamento2.jsonl vazamento3.jsonl vazamento4.jsonl \
  livres.jsonl topos.jsonl topolivres.jsonl <<'EOF'
import json, os, sys
verdade = {}
for linha in open(sys.argv[1]):
    nome, serial, quem = linha.rstrip('\n').split('\t')
    verdade[nome] = (serial, quem)
def dono(arquivo):
    return verdade[os.path.basename(arquivo).split('_', 1)[1][:-4]]
def juiz(o, arquivos):
    """(verified, attributed, wrong) of one line whose pieces are arquivos."""
    donos = {dono(a) for a in arquivos}
    if o.get('verdict') != 'verified':
        return False, False, False
    copia = o.get('copy') or {}
    serial, quem = str(o.get('payload', '')), copia.get('recipient', '')
    atribuida = o.get('attribution') == 'attributed'
    errada = all(s != serial for s, _ in donos) or (atribuida and all(q != quem for _, q in donos))
    return True, atribuida, errada
def linhas(n):
    return [json.loads(l) for l in open(n) if l.strip()]
def vazamento(n):
    ls = linhas(n)
    pools = [l for l in ls if 'together' in l]
    pecas = [l for l in ls if 'together' not in l]
    v = a = e = 0
    for l in pools + pecas:
        arquivos = [p['file'] for p in l['together']] if 'together' in l else [l['file']]
        x = juiz(l, arquivos)
        v, a, e = v or x[0], a or (x[1] and 'together' in l) or (x[1] and not pools), e or x[2]
    nomes = ', '.join(sorted({l.get('copy', {}).get('recipient', '') for l in pools
                              if l.get('attribution') == 'attributed'}))
    return v, a, e, nomes, ' '.join(sorted({l.get('attribution', l.get('reason_code', ''))
                                            for l in pools}))
print('pools of five 12 % squares read --together:')
tv = ta = te = 0
for k in range(1, 5):
    v, a, e, nomes, como = vazamento(sys.argv[1 + k])
    tv, ta, te = tv + v, ta + a, te + e
    print('  leak %d: verified %s, attributed %s%s, wrong %s  (pool: %s)' %
          (k, 'yes' if v else 'no', 'yes' if a else 'no', ' to ' + nomes if nomes else '',
           'yes' if e else 'no', como or 'none'))
print('  %d of 4 verified, %d of 4 attributed, %d wrong' % (tv, ta, te))
ls = linhas(sys.argv[6])
print('unmarked squares read --together: %d lines, %d verified (must be 0)' %
      (len(ls), sum(l.get('verdict') == 'verified' for l in ls)))
for nome, n in (('top 30 % strips alone', 7), ('unmarked top 30 % strips', 8)):
    ls = linhas(sys.argv[n])
    r = [juiz(l, [l['file']]) for l in ls]
    print('%s: %d pieces, %d verified, %d attributed, %d wrong%s' %
          (nome, len(ls), sum(x[0] for x in r), sum(x[1] for x in r), sum(x[2] for x in r),
           ' (must be 0 verified)' if n == 8 else ''))
EOF
