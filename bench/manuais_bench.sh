#!/usr/bin/env bash
# Whole real manuals through the user's road: each signed whole without options, verified on
# the signed file itself, then every page printed by ghostscript at 600 dpi, through printscan at
# 300 dpi at the model's typical setting (toner 1) and with a heavier toner (3), and verified
# from the scans. Prints, per manual: the pages marked (weak ones, and those marked another way
# than asked), verified on the file, verified on paper at each toner, and the pages predicted
# to survive the print ("marked") that did not at the typical setting; then the time sign took
# (and, with OLD=other-build-dir, the other build's sign of the same manual, in the same run).
# Usage: bench/manuais_bench.sh [build-dir]   (MANUAIS overrides the list; needs gs, pdfinfo and
# the Debian manuals named below)
set -euo pipefail

BUILD=${1:-build}
OLD=${OLD:-}
MANUAIS=${MANUAIS:-"/usr/share/doc/bzip2/manual.pdf.gz /usr/share/doc/fontconfig/fontconfig-user.pdf.gz
/usr/share/doc/libtasn1-doc/libtasn1.pdf $(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1)
/usr/share/doc/zlib1g-dev/crc-doc.1.0.pdf.gz /usr/share/doc/nettle-dev/nettle.pdf.gz"}
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
for t in gs pdfinfo python3; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
BUILD=$(cd "$BUILD" && pwd)
[[ -n $OLD ]] && OLD=$(cd "$OLD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

# Seconds a command takes.
cronometra() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  echo "$EPOCHREALTIME - $t0" | bc -l | xargs printf '%.2f'
}

# The page counts of one manual, from sign's JSON lines and verify's at each toner.
conta() {
  python3 - "$@" <<'PY'
import json, sys, os
sign = [json.loads(l) for l in open(sys.argv[1]) if '"page"' in l]
papel = {}
for t, f in (("1", sys.argv[2]), ("3", sys.argv[3])):
    for l in open(f):
        j = json.loads(l)
        if "page" in j:
            k = int(os.path.basename(j["file"]).split("_")[1].split(".")[0])
            papel[(t, k)] = j["verdict"] == "verified" and j.get("payload") == "77"
arquivo = sum(1 for l in open(sys.argv[4]) if '"verdict":"verified"' in l)
m = [s for s in sign if s["status"].startswith("marked")]
fortes = [s for s in m if s["status"] == "marked"]
print(len(sign), len(m), len(m) - len(fortes), sum(1 for s in m if s.get("way") != "asked"),
      arquivo, sum(papel.get(("1", s["page"]), False) for s in m),
      sum(papel.get(("3", s["page"]), False) for s in m),
      sum(not papel.get(("1", s["page"]), False) for s in fortes))
PY
}

total=(0 0 0 0 0 0 0 0)
tempos=(0 0)
printf '%-26s %5s %6s %4s %5s %7s %7s %7s %6s %7s %7s\n' manual pages marked weak other \
  on-file paper-1 paper-3 missed sign-s old-s
for m in $MANUAIS; do
  [[ -r $m ]] || { echo "skipped (missing): $m"; continue; }
  nome=$(basename "$m" .gz)
  rm -rf p && mkdir p
  case $m in *.gz) zcat "$m" >p/doc.pdf ;; *) cp "$m" p/doc.pdf ;; esac
  n=$(pdfinfo p/doc.pdf | awk '/^Pages:/ { print $2 }')
  velho="-"
  [[ -n $OLD ]] && velho=$(cronometra "$OLD/morvia-doc" sign p/doc.pdf p/velho.pdf --number 77 --allow-unmarked)
  novo=$(cronometra "$BUILD/morvia-doc" sign p/doc.pdf p/marcado.pdf --number 77 --allow-unmarked)
  "$BUILD/morvia-doc" sign p/doc.pdf p/marcado.pdf --number 77 --json --allow-unmarked \
    >p/sign.jsonl 2>/dev/null || true
  "$BUILD/morvia-doc" verify p/marcado.pdf --json >p/arquivo.jsonl 2>/dev/null || true
  for ((k = 1; k <= n; k++)); do
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage=$k -dLastPage=$k \
      -sOutputFile=p/i.png p/marcado.pdf
    for t in 1 3; do
      "$BUILD/printscan" p/i.png "p/s${t}_$k.png" --dpi-doc 600 --dpi-scan 300 --toner $t \
        --ganho 0.05 --borrao 0.7 --ruido 3 --rot 0.5 --semente "$k" >/dev/null 2>&1
    done
  done
  rm -f p/i.png
  for t in 1 3; do
    "$BUILD/morvia-doc" verify $(for ((k = 1; k <= n; k++)); do echo "p/s${t}_$k.png"; done) \
      --json >"p/papel$t.jsonl" 2>/dev/null || true
  done
  read -r -a c <<<"$(conta p/sign.jsonl p/papel1.jsonl p/papel3.jsonl p/arquivo.jsonl)"
  printf '%-26s %5s %6s %4s %5s %7s %7s %7s %6s %7s %7s\n' "$nome" "${c[@]}" "$novo" "$velho"
  for i in 0 1 2 3 4 5 6 7; do total[i]=$((total[i] + c[i])); done
  tempos=("$(echo "${tempos[0]} + $novo" | bc -l)" "$([[ -n $OLD ]] && echo "${tempos[1]} + $velho" | bc -l || echo 0)")
done
printf '%-26s %5s %6s %4s %5s %7s %7s %7s %6s %7s %7s\n' all "${total[@]}" "${tempos[0]}" \
  "$([[ -n $OLD ]] && echo "${tempos[1]}" || echo -)"
