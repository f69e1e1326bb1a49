#!/usr/bin/env bash
# Whole-process cost of signing a real manual with the layer of dots (the 36-page libtasn1
# manual that Debian ships), read back and rendered check included, beside the reference of the
# same run: pdftoppm rendering the same pages at 200 dpi in grey. Also the same sign without the
# check for an earlier mark (--force), and the rasterised output (--rasterize). Wall time (median
# of RUNS), the ratio to pdftoppm, peak resident memory, and the bytes added per marked page.
# Usage: bench/camada_bench.sh [build-dir] [manual.pdf]   (RUNS overrides the runs, default 5)
set -euo pipefail

BUILD=${1:-build}
MANUAL=${2:-/usr/share/doc/libtasn1-doc/libtasn1.pdf}
RUNS=${RUNS:-5}
[[ -x $BUILD/morvia-doc ]] || { echo "missing $BUILD/morvia-doc" >&2; exit 1; }
[[ -r $MANUAL ]] || { echo "missing $MANUAL (apt-get install libtasn1-doc)" >&2; exit 1; }
for prog in /usr/bin/time pdftoppm; do
  command -v "$prog" >/dev/null || { echo "missing $prog" >&2; exit 1; }
done
BUILD=$(cd "$BUILD" && pwd)
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
MANUAL=$(realpath "$MANUAL")
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"
# shellcheck source=bench/mede.sh
source "$RAIZ/bench/mede.sh"

read -r ref refrss < <(mede pdftoppm -r 200 -gray "$MANUAL" pp)
printf '%-44s %9s %7s %9s\n' case "median s" "x ref" "peak MB"
linha() {
  printf '%-44s %9.3f %7.2f %9.1f\n' "$1" "$2" "$(awk -v a="$2" -v b="$ref" 'BEGIN { print a / b }')" \
    "$(awk -v k="$3" 'BEGIN { print k / 1024 }')"
}
linha "pdftoppm -r 200 -gray (reference)" "$ref" "$refrss"
DOC="$BUILD/morvia-doc"
read -r t rss < <(mede "$DOC" sign "$MANUAL" out.pdf --text "Copy 17, legal team" --allow-unmarked)
linha "sign (layer, read back, checked)" "$t" "$rss"
marcadas=$(grep -c ': marked' saida.txt || true)
read -r t rss < <(mede "$DOC" sign "$MANUAL" out2.pdf --text "Copy 17, legal team" --allow-unmarked \
  --force)
linha "sign --force (no check for an earlier mark)" "$t" "$rss"
read -r t rss < <(mede "$DOC" sign "$MANUAL" out3.pdf --text "Copy 17, legal team" --allow-unmarked \
  --rasterize)
linha "sign --rasterize" "$t" "$rss"
antes=$(stat -c %s "$MANUAL")
depois=$(stat -c %s out.pdf)
echo "pages marked: $marcadas; bytes added per marked page: $(((depois - antes) / marcadas))"
