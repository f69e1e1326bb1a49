#!/usr/bin/env bash
# What surfaces after a leak, read by verify: crops saved with no density, smaller and turned
# parts, a 400 dpi mark scanned at 600 dpi read without --dpi, and unmarked parts (never
# verified). Generated text pages (letter) signed with a number, printed and scanned by
# printscan (toner 1, blur 0.7, noise 3, turned 0.3-0.7 degrees) and cut.
# Prints, per case, the pages verified by each morvia-doc given (a reference build first, to
# compare in the same run) and the seconds per page.
# Usage: bench/leitura_bench.sh [build-dir [reference-morvia-doc]]   (PAGINAS: pages, default 4)
set -euo pipefail

BUILD=${1:-build}
PAGINAS=${PAGINAS:-4}
for prog in morvia-doc geradoc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
BUILD=$(cd "$BUILD" && pwd)
DOCS=()
[[ -n ${2:-} ]] && DOCS+=("$(realpath "$2")")
DOCS+=("$BUILD/morvia-doc")
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

for ((k = 1; k <= PAGINAS; k++)); do
  "$BUILD/geradoc" "p$k.bmp" 200 "$((200 + k))" 2>/dev/null
  "$BUILD/geradoc" "q$k.bmp" 400 "$((300 + k))" 2>/dev/null
  "$BUILD/morvia-doc" sign "p$k.bmp" "n$k.bmp" --number "$((1000 + k))" >/dev/null
  "$BUILD/morvia-doc" sign "q$k.bmp" "f$k.bmp" --number "$((2000 + k))" --dpi 400 >/dev/null
done

# name | page kind (n: 200 dpi mark, f: 400 dpi mark, p: unmarked) | printscan options | verify options
CASOS=(
  "whole page, 300 dpi|n||"
  "top half, 300 dpi recorded|n|--parte-base 0.5|"
  "top half, no density|n|--parte-base 0.5 --dpi-gravado 0|"
  "middle 60 %, no density|n|--parte-topo 0.2 --parte-base 0.8 --parte-esquerda 0.2 --parte-direita 0.8 --dpi-gravado 0|"
  "middle 60 %, 72 dpi recorded|n|--parte-topo 0.2 --parte-base 0.8 --parte-esquerda 0.2 --parte-direita 0.8 --dpi-gravado 72|"
  "top 30 %|n|--parte-base 0.3|"
  "centre 40 % square|n|--parte-topo 0.3 --parte-base 0.7 --parte-esquerda 0.3 --parte-direita 0.7|"
  "top half turned a quarter|n|--parte-base 0.5 --giro 1|"
  "top half upside down|n|--parte-base 0.5 --giro 2|"
  "phone photo, whole page|n|--captura celular|"
  "phone photo, top half|n|--captura celular --parte-base 0.5|"
  "400 dpi mark at 600, --dpi 400|f|--dpi-doc 400 --dpi-scan 600|--dpi 400"
  "400 dpi mark at 600|f|--dpi-doc 400 --dpi-scan 600|"
  "unmarked top half, no density|p|--parte-base 0.5 --dpi-gravado 0|"
  "unmarked phone photo, top half|p|--captura celular --parte-base 0.5|"
  "unmarked middle 60 %, no density|p|--parte-topo 0.2 --parte-base 0.8 --parte-esquerda 0.2 --parte-direita 0.8 --dpi-gravado 0|"
)
printf '%-36s' "case"
for ((i = 0; i < ${#DOCS[@]}; i++)); do printf ' %10s %6s' "build$i" "s/page"; done
echo
for caso in "${CASOS[@]}"; do
  IFS='|' read -r nome tipo cortes lendo <<<"$caso"
  read -r -a opcoes <<<"$cortes"
  read -r -a leitura <<<"$lendo"
  arquivos=()
  for ((k = 1; k <= PAGINAS; k++)); do
    rot=$(awk -v k="$k" 'BEGIN { printf "%.2f", 0.3 + 0.4 * ((k * 7) % 10) / 10 }')
    "$BUILD/printscan" "$tipo$k.bmp" "c$tipo$k.png" --dpi-scan 300 --toner 1 --borrao 0.7 \
      --ruido 3 --rot "$rot" --semente "$k" "${opcoes[@]}" >/dev/null 2>&1
    arquivos+=("c$tipo$k.png")
  done
  printf '%-36s' "$nome"
  for doc in "${DOCS[@]}"; do
    t0=$EPOCHREALTIME
    { "$doc" verify "${arquivos[@]}" "${leitura[@]}" --json 2>/dev/null || true; } >v.jsonl
    t=$(awk -v a="$t0" -v b="$EPOCHREALTIME" -v n="$PAGINAS" 'BEGIN { printf "%.1f", (b - a) / n }')
    printf ' %7s/%-2s %6s' "$(grep -c '"verdict":"verified"' v.jsonl || true)" "$PAGINAS" "$t"
  done
  echo
done
# Five pieces of one page (about an eighth of it each, recorded at 300 dpi), read alone and then
# together (--together: a verified pool counts once per page).
PEDACOS=("0.05 0.40 0.05 0.40" "0.05 0.40 0.55 0.90" "0.55 0.90 0.05 0.40" "0.55 0.90 0.55 0.90"
         "0.30 0.65 0.30 0.65")
for tipo in n p; do
  sozinhas=()
  juntas=()
  for doc in "${DOCS[@]}"; do sozinhas+=(0); juntas+=(0); done
  for ((k = 1; k <= PAGINAS; k++)); do
    arquivos=()
    for ((i = 0; i < 5; i++)); do
      read -r topo base esquerda direita <<<"${PEDACOS[i]}"
      "$BUILD/printscan" "$tipo$k.bmp" "e$i.png" --dpi-scan 300 --toner 1 --borrao 0.7 --ruido 3 \
        --rot 0.4 --semente "$((10 * k + i))" --parte-topo "$topo" --parte-base "$base" \
        --parte-esquerda "$esquerda" --parte-direita "$direita" >/dev/null 2>&1
      arquivos+=("e$i.png")
    done
    for ((d = 0; d < ${#DOCS[@]}; d++)); do
      { "${DOCS[d]}" verify "${arquivos[@]}" --json 2>/dev/null || true; } >v.jsonl
      sozinhas[d]=$((sozinhas[d] + $(grep -c '"verdict":"verified"' v.jsonl || true)))
      if [[ $d -gt 0 || ${#DOCS[@]} -eq 1 ]]; then
        { "${DOCS[d]}" verify "${arquivos[@]}" --json --together 2>/dev/null || true; } >v.jsonl
        juntas[d]=$((juntas[d] + $(grep -c '"together".*"verdict":"verified"' v.jsonl || true)))
      fi
    done
  done
  nome=$([[ $tipo == n ]] && echo "marked" || echo "unmarked")
  echo "five pieces of each $nome page: pieces verified alone ${sozinhas[*]} of $((5 * PAGINAS));" \
    "pools verified together ${juntas[*]} of $PAGINAS (reference build has no --together)"
done
