#!/usr/bin/env bash
# Forms and reviewed drafts through sign and paper: a page of each of Debian's manuals made into
# a form (light-blue text fields, one about 5 % of the page) and into a reviewed draft (a yellow
# comment box, a highlight, an APPROVED stamp) by the test equipment's anota, signed with no
# option, printed by ghostscript at 600 dpi with its annotations (-dPrinted), scanned through
# printscan's typical setting and verified; the signed form is also filled (every field) and
# printed again. Prints one line per page and kind, then the totals: signed, verified after
# print, and for forms verified after being filled.
# Usage: bench/formularios_bench.sh [morvia-doc] [build-dir]
#   morvia-doc: the program measured (another commit's build for a before figure);
#   build-dir: where anota and printscan are (default build). PAGINA picks the page (3),
#   MANUAIS the list.
set -euo pipefail

DOC=$(realpath "${1:-build/morvia-doc}")
BUILD=$(realpath "${2:-build}")
PAGINA=${PAGINA:-3}
for p in "$DOC" "$BUILD/anota" "$BUILD/printscan"; do
  [[ -x $p ]] || { echo "missing $p" >&2; exit 1; }
done
MANUAIS=${MANUAIS:-"/usr/share/doc/bzip2/manual.pdf.gz /usr/share/doc/fontconfig/fontconfig-user.pdf.gz
/usr/share/doc/libtasn1-doc/libtasn1.pdf $(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -1)
/usr/share/doc/nettle-dev/nettle.pdf.gz /usr/share/doc/valgrind/valgrind_manual.pdf.gz"}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

# The page nome.pdf printed and scanned, then verified: "verified" or what verify said.
impresso() {
  gs -q -dSAFER -dBATCH -dNOPAUSE -dPrinted -sDEVICE=pgmraw -r600 -sOutputFile=p.pgm "$1.pdf"
  "$BUILD/printscan" p.pgm "$1.png" --dpi-doc 600 --dpi-scan 300 --toner 1 --borrao 0.7 \
    --ruido 3 --rot 0.5 >/dev/null
  local v
  v=$("$DOC" verify "$1.png" 2>&1 || true)
  if [[ $v == *': verified ('* ]]; then echo verified; else echo "not verified"; fi
}

assinadas=0 verificadas=0 formularios=0 preenchidas=0 total=0
for m in $MANUAIS; do
  [[ -r $m ]] || { echo "missing $m" >&2; continue; }
  nome=$(basename "${m%.gz}" .pdf)
  case $m in *.gz) zcat "$m" >doc.pdf ;; *) cp "$m" doc.pdf ;; esac
  qpdf --empty --pages doc.pdf "$PAGINA" -- pagina.pdf || [[ $? == 3 ]]  # 3: warnings
  for tipo in form draft; do
    total=$((total + 1))
    "$BUILD/anota" pagina.pdf "$tipo.pdf" "--$tipo"
    linha="$nome p$PAGINA $tipo:"
    if ! saida=$("$DOC" sign "$tipo.pdf" s.pdf --number 4242 2>&1); then
      echo "$linha not signed: ${saida%%$'\n'*}"
      continue
    fi
    assinadas=$((assinadas + 1))
    r=$(impresso s)
    [[ $r == verified ]] && verificadas=$((verificadas + 1))
    primeira=${saida%%$'\n'*}
    linha="$linha signed (${primeira#page 1: }), printed: $r"
    if [[ $tipo == form ]]; then
      formularios=$((formularios + 1))
      "$BUILD/anota" s.pdf f.pdf --fill "Ana Maria Silva de Souza, Rua das Flores 1234, Apt 56"
      r=$(impresso f)
      [[ $r == verified ]] && preenchidas=$((preenchidas + 1))
      linha="$linha; filled and printed: $r"
    fi
    echo "$linha"
  done
done
echo "pages: $total; signed: $assinadas; verified after print: $verificadas;" \
  "forms filled after signing verified: $preenchidas of $formularios"
