#!/usr/bin/env bash
# Parts of pages: generated text pages (letter), each signed with a number and with a 20-byte
# text, printed and scanned at 300 dpi (toner 1, blur 0.7, noise 3, turned 0.5 degrees) and cut
# by printscan. Prints, per cut, the parts verified for each payload, and the curve of success
# against the fraction of the page kept (top parts and centred parts), then unmarked parts
# (never verified) and the time of a read.
# Usage: bench/fragmentos_bench.sh [build-dir]   (PAGINAS overrides the pages, default 6)
set -euo pipefail

BUILD=${1:-build}
PAGINAS=${PAGINAS:-6}
for prog in morvia-doc geradoc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

TEXTO="ACME board pack 0042"  # 20 bytes
for ((k = 1; k <= PAGINAS; k++)); do
  "$BUILD/geradoc" "p$k.bmp" 200 "$((200 + k))" 2>/dev/null
  "$BUILD/morvia-doc" sign "p$k.bmp" "n$k.bmp" --number "$((1000 + k))" >/dev/null
  "$BUILD/morvia-doc" sign "p$k.bmp" "t$k.bmp" --text "$TEXTO" >/dev/null
done

# name | printscan options of the cut
CORTES=(
  "top half|--parte-base 0.5"
  "bottom half|--parte-topo 0.5"
  "left half|--parte-direita 0.5"
  "right half|--parte-esquerda 0.5"
  "top half turned 3 degrees|--parte-base 0.5 --rot 3"
  "middle 60 %|--parte-topo 0.2 --parte-base 0.8 --parte-esquerda 0.2 --parte-direita 0.8"
  "top-left quarter|--parte-base 0.5 --parte-direita 0.5"
  "bottom-right quarter|--parte-topo 0.5 --parte-esquerda 0.5"
  "middle quarter|--parte-topo 0.25 --parte-base 0.75 --parte-esquerda 0.25 --parte-direita 0.75"
  "top 75 %|--parte-base 0.75"
  "top 40 %|--parte-base 0.4"
  "top 30 %|--parte-base 0.3"
  "centre 45 % x 45 %|--parte-topo 0.275 --parte-base 0.725 --parte-esquerda 0.275 --parte-direita 0.725"
  "centre 40 % x 40 %|--parte-topo 0.3 --parte-base 0.7 --parte-esquerda 0.3 --parte-direita 0.7"
  "torn at 60 %|--parte-base 0.6 --rasgo 60"
)
le() {  # verified count of the scans named, for payload kind $1
  { "$BUILD/morvia-doc" verify "${@:2}" --json 2>/dev/null || true; } >v.jsonl
  grep -c '"verdict":"verified"' v.jsonl || true
}
printf '%-28s %8s %8s %8s\n' "cut" "number" "text" "s/part"
for c in "${CORTES[@]}"; do
  nome=${c%%|*}
  read -r -a opcoes <<<"${c#*|}"
  for tipo in n t; do
    arquivos=()
    for ((k = 1; k <= PAGINAS; k++)); do
      "$BUILD/printscan" "$tipo$k.bmp" "$tipo$k.png" --dpi-scan 300 --toner 1 --borrao 0.7 \
        --ruido 3 --rot 0.5 --semente "$k" "${opcoes[@]}" >/dev/null 2>&1
      arquivos+=("$tipo$k.png")
    done
    t0=$EPOCHREALTIME
    if [[ $tipo == n ]]; then numeros=$(le n "${arquivos[@]}"); else textos=$(le t "${arquivos[@]}"); fi
    t=$(awk -v a="$t0" -v b="$EPOCHREALTIME" -v n="$PAGINAS" 'BEGIN { printf "%.2f", (b - a) / n }')
  done
  printf '%-28s %5s/%-2s %5s/%-2s %8s\n' "$nome" "$numeros" "$PAGINAS" "$textos" "$PAGINAS" "$t"
done
# Parts of unmarked pages: never verified.
arquivos=()
for ((k = 1; k <= PAGINAS; k++)); do
  "$BUILD/printscan" "p$k.bmp" "u$k.png" --dpi-scan 300 --toner 1 --borrao 0.7 --ruido 3 \
    --rot 0.5 --semente "$k" --parte-base 0.5 >/dev/null 2>&1
  arquivos+=("u$k.png")
done
echo "unmarked top halves verified: $(le u "${arquivos[@]}") of $PAGINAS"
