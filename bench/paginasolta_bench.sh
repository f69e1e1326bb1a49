#!/usr/bin/env bash
# Whether sign's check of a page alone sees what the whole file shows: every page of Debian's
# manuals marked, written alone with its dots and in the whole document with every page's, both
# rendered at 200 dpi and compared pixel for pixel (concorda_paginasolta). Prints, per manual,
# the pages identical, those that differ, and those checked in the whole document (form fields).
# Usage: bench/paginasolta_bench.sh [build-dir]   (MANUAIS overrides the list; needs a build made
# with MORVIA_BENCH=ON)
set -euo pipefail

BUILD=${1:-build-bench}
PROG=$BUILD/bench/concorda_paginasolta
[[ -x $PROG ]] || { echo "missing $PROG (cmake -DMORVIA_BENCH=ON)" >&2; exit 1; }
MANUAIS=${MANUAIS:-"/usr/share/doc/bzip2/manual.pdf.gz /usr/share/doc/fontconfig/fontconfig-user.pdf.gz
/usr/share/doc/libtasn1-doc/libtasn1.pdf $(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1)
/usr/share/doc/zlib1g-dev/crc-doc.1.0.pdf.gz /usr/share/doc/nettle-dev/nettle.pdf.gz
/usr/share/doc/valgrind/valgrind_manual.pdf.gz"}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
arquivos=()
for m in $MANUAIS; do
  [[ -r $m ]] || { echo "missing $m" >&2; continue; }
  nome=$TMP/$(basename "${m%.gz}")
  case $m in *.gz) zcat "$m" >"$nome" ;; *) cp "$m" "$nome" ;; esac
  arquivos+=("$nome")
done
cd "$TMP"
"$PROG" "${arquivos[@]}" | sed "s|$TMP/||"
