#!/usr/bin/env bash
# What a long document costs sign: a PDF of N pages (default 2000) made by qpdf from a Debian
# manual repeated, signed whole with a number. Prints the wall time, the time to the first page
# line on standard output, and the peak resident memory of the largest process (GNU time's
# maximum, which takes in the children); with OLD=other-build-dir, the other build's in the
# same run.
# Usage: bench/memoria_bench.sh [build-dir]   (N overrides the pages; MANUAL the manual; needs qpdf)
set -euo pipefail

BUILD=$(cd "${1:-build}" && pwd)
OLD=${OLD:-}
N=${N:-2000}
MANUAL=${MANUAL:-/usr/share/doc/valgrind/valgrind_manual.pdf.gz}
[[ -x $BUILD/morvia-doc ]] || { echo "missing $BUILD/morvia-doc" >&2; exit 1; }
for t in qpdf pdfinfo /usr/bin/time bc; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
[[ -r $MANUAL ]] || { echo "missing $MANUAL (apt-get install valgrind)" >&2; exit 1; }
[[ -n $OLD ]] && OLD=$(cd "$OLD" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

case $MANUAL in *.gz) zcat "$MANUAL" >m.pdf ;; *) cp "$MANUAL" m.pdf ;; esac
m=$(pdfinfo m.pdf | awk '/^Pages:/ { print $2 }')
copias=()
for ((k = 0; k < (N + m - 1) / m; k++)); do copias+=(m.pdf); done
qpdf --empty --pages "${copias[@]}" -- todas.pdf 2>/dev/null || true
qpdf --empty --pages todas.pdf "1-$N" -- doc.pdf 2>/dev/null || true

# "wall first-line peak-MB" of one sign.
mede() {
  local t0=$EPOCHREALTIME primeira=""
  while IFS= read -r linha; do
    [[ -z $primeira ]] && primeira=$(echo "$EPOCHREALTIME - $t0" | bc -l)
  done < <(/usr/bin/time -f %M -o rss "$1" sign doc.pdf out.pdf --number 7 --allow-unmarked 2>/dev/null)
  printf '%.1f %.1f %d\n' "$(echo "$EPOCHREALTIME - $t0" | bc -l)" "${primeira:-0}" $(($(tail -n 1 rss) / 1024))
}

printf '%-8s %8s %14s %12s   (%d pages)\n' build "wall s" "first line s" "peak MB" "$N"
printf '%-8s %8s %14s %12s\n' new $(mede "$BUILD/morvia-doc")
[[ -n $OLD ]] && printf '%-8s %8s %14s %12s\n' old $(mede "$OLD/morvia-doc")
true
