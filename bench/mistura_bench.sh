#!/usr/bin/env bash
# Two copies combined: pages of a Debian manual issued with the ledger's own key to three
# people, Ana's and Bo's copies (Cy's is issued and never used) each printed by ghostscript at
# 600 dpi and scanned through printscan the typical way; then, per page, the two scans combined
# as a careful leaker would: averaged, blended 70/30 (and 30/70), and the left half of one joined
# to the right half of the other; and each scan alone as a control. Each set is read with verify
# --ledger, and the bench prints per set how many pages named both copies, said the marks were
# mixed naming none, named one copy alone, and named any copy wrongly (Cy, or one not in it).
# Targets: averaged and split, both named or mixed on every page; 70/30, never one alone;
# single copies named alone; no wrong name.
# Usage: bench/mistura_bench.sh [build-dir]   (MANUAL overrides the manual, as "FILE:FIRST-LAST";
# KEEP=DIR keeps the scans and the JSON lines there; BEFORE=DIR also reads every set with the
# morvia-doc built there, an earlier build, for the figure before a change; needs gs and python3)
set -euo pipefail

BUILD=${1:-build}
MANUAL=${MANUAL:-/usr/share/doc/libtasn1-doc/libtasn1.pdf:3-7}
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
for t in gs python3; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
f=${MANUAL%:*} faixa=${MANUAL##*:}
[[ -r $f ]] || { echo "missing $f: install libtasn1-doc, or give MANUAL" >&2; exit 1; }
BUILD=$(cd "$BUILD" && pwd)
if [[ -n ${BEFORE:-} ]]; then BEFORE=$(cd "$BEFORE" && pwd); fi
if [[ -n ${KEEP:-} ]]; then
  mkdir -p "$KEEP"
  TMP=$(cd "$KEEP" && pwd)
else
  TMP=$(mktemp -d)
  trap 'rm -rf "$TMP"' EXIT
fi
cd "$TMP"
rm -f -- *.pgm *.jsonl l.sqlite l.sqlite.key
rm -rf out
primeira=${faixa%-*} ultima=${faixa#*-}
TIPICA=(--dpi-scan 300 --toner 1 --borrao 0.7 --ruido 3 --rot 0.5)
printf 'name\nAna Silva\nBo Chen\nCy Diaz\n' >to.csv
"$BUILD/morvia-doc" issue "$f" --to to.csv --out out --ledger l.sqlite --pages "$faixa" \
  --json >emitidas.jsonl
arquivo() { sed -n "$1p" emitidas.jsonl | sed 's/.*"file":"\([^"]*\)".*/\1/'; }
serial() { sed -n "$1p" emitidas.jsonl | sed 's/.*"serial":\([0-9]*\).*/\1/'; }
A=$(serial 1) B=$(serial 2) C=$(serial 3)
echo "$(basename "$f") pages $faixa: Ana $A, Bo $B (Cy $C not used)" >&2
for ((k = primeira; k <= ultima; k++)); do
  for q in 1 2; do
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage="$k" -dLastPage="$k" \
      -sOutputFile=gs.pgm "$(arquivo $q)"
    "$BUILD/printscan" gs.pgm "s${q}_$k.pgm" "${TIPICA[@]}" --semente "$((k * 10 + q))" \
      --dpi-doc 600 >/dev/null 2>&1
  done
  rm -f gs.pgm
  # The combinations, on the two scans' common size (a scan's rotation may change it by a pixel).
  python3 - "s1_$k.pgm" "s2_$k.pgm" "$k" <<'EOF'
import sys
def le(n):
    d = open(n, 'rb').read()
    campos, i = [], 0
    while len(campos) < 4:
        while d[i:i+1].isspace(): i += 1
        if d[i:i+1] == b'#':
            i = d.index(b'\n', i) + 1
            continue
        j = i
        while not d[j:j+1].isspace(): j += 1
        campos.append(d[i:j]); i = j
    i += 1
    assert campos[0] == b'P5' and int(campos[3]) == 255, n
    nc, nl = int(campos[1]), int(campos[2])
    return nl, nc, d[i:i + nl * nc]
def grava(n, nl, nc, px):
    open(n, 'wb').write(b'P5\n%d %d\n255\n' % (nc, nl) + bytes(px))
(la, ca, a), (lb, cb, b) = le(sys.argv[1]), le(sys.argv[2])
nl, nc, k = min(la, lb), min(ca, cb), sys.argv[3]
A = [a[l * ca:l * ca + nc] for l in range(nl)]
B = [b[l * cb:l * cb + nc] for l in range(nl)]
def mistura(p, nome):
    px = bytearray()
    for l in range(nl):
        px += bytes(int(p * x + (1 - p) * y + 0.5) for x, y in zip(A[l], B[l]))
    grava(nome, nl, nc, px)
mistura(0.5, 'media_%s.pgm' % k)
mistura(0.7, 'setenta_%s.pgm' % k)
mistura(0.3, 'trinta_%s.pgm' % k)
px = bytearray()
for l in range(nl):
    px += A[l][:nc // 2] + B[l][nc // 2:]
grava('metades_%s.pgm' % k, nl, nc, px)
EOF
  mv "s1_$k.pgm" "ana_$k.pgm"
  mv "s2_$k.pgm" "bo_$k.pgm"
done

# How each set's pages stand: both named, mixed (none named), one named alone, wrong names.
conta() {
  local nome=$1 tipo=$2 leitor=${3:-$BUILD/morvia-doc}
  local arquivos=("$tipo"_*.pgm)
  "$leitor" verify "${arquivos[@]}" --ledger l.sqlite --scan-dpi 300 --json \
    >"$tipo.jsonl" 2>/dev/null || true
  python3 - "$tipo.jsonl" "$nome" "$A" "$B" "$C" <<'EOF'
import json, sys
arq, nome, a, b, c = sys.argv[1:6]
n = ambos = misturadas = sozinha = errada = verificadas = 0
sos = {}
for linha in open(arq):
    j = json.loads(linha)
    n += 1
    verificadas += j['verdict'] == 'verified'
    at = j.get('attribution', '')
    nomeadas = set()
    if j.get('copy'): nomeadas.add(str(j['copy']['serial']))
    if j.get('combined_copy'): nomeadas.add(str(j['combined_copy']['serial']))
    if nomeadas - {a, b}: errada += 1
    if at == 'copies_combined' and nomeadas == {a, b}: ambos += 1
    elif at == 'marks_mixed': misturadas += 1
    elif at == 'attributed':
        sozinha += 1
        s = str(j['copy']['serial'])
        sos[s] = sos.get(s, 0) + 1
quem = ', '.join('%s %d' % ({a: 'Ana', b: 'Bo'}.get(s, s), k) for s, k in sorted(sos.items()))
print('%-22s %d pages: %d both named, %d mixed, %d one alone%s, %d wrong (%d verified)'
      % (nome + ':', n, ambos, misturadas, sozinha, ' (' + quem + ')' if quem else '', errada,
         verificadas))
EOF
}
conjuntos() {
  conta "Ana alone" ana "$@"
  conta "Bo alone" bo "$@"
  conta "averaged 50/50" media "$@"
  conta "70 Ana / 30 Bo" setenta "$@"
  conta "30 Ana / 70 Bo" trinta "$@"
  conta "left Ana, right Bo" metades "$@"
}
if [[ -n ${BEFORE:-} ]]; then
  echo "before ($BEFORE):"
  conjuntos "$BEFORE/morvia-doc"
  echo "after ($BUILD):"
fi
conjuntos
echo "(targets: alone, Ana or Bo alone on every page; averaged and split, both or mixed on" \
  "every page; 70/30, never one alone; 0 wrong)"
