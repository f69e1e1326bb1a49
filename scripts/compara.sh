#!/usr/bin/env bash
# Runs the programs of two builds on the same inputs and compares what they give, byte for byte:
# standard output, standard error, exit status and every file each case writes. One line per
# case, "same" or "DIFFERS: ..." with a short diff; exits 1 when any case differs, 2 when the
# run itself cannot be made.
#   scripts/compara.sh BUILD_A BUILD_B       (build folders holding morvia-doc, printscan,
#                                            imgconv and morvia)
#   COMPARA_KEEP=1 keeps the scratch folder (its path is printed); TMPDIR chooses where it goes.
#
# The inputs are made once, deterministically, and copied into each run. Both builds run in the
# same folder, one after the other (moved aside after), and find their programs through PATH, so
# no path or program name differs. What would still differ from run to run is pinned or
# normalised, and the run says which:
#  - pinned, through a preload made here: the crypto library's generator (serials, document IDs,
#    keys, tokens) draws from a fixed seed, and time() answers one fixed second (the times the
#    ledger and the reports record); `issue` runs with MORVIA_THREADS=1 so that its copies take
#    their serials one after the other, not in whichever order two children race;
#  - normalised: the second half of a written PDF's /ID (the PDF writer makes it from the clock
#    and the name of the temporary file it writes) becomes zeros of the same length, so offsets
#    stay and the rest of the file compares byte for byte; and so the SHA-256 of a written PDF,
#    wherever an output names it, becomes <sha256 of FILE> (each run's own file, both sides).
# Needs gs, qpdf, pdftoppm, sqlite3, openssl, xxd and a C compiler (scripts/dependencias.sh
# pares installs them) and the PDF manual of shared-mime-info.
set -u

if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: scripts/compara.sh BUILD_A BUILD_B" >&2
  exit 2
fi
A=$(cd "$1" && pwd)
B=$(cd "$2" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
MANUAL=$(ls /usr/share/doc/shared-mime-info/*.pdf 2>/dev/null | head -n 1)

for b in "$A" "$B"; do
  for p in morvia-doc printscan imgconv morvia; do
    [ -x "$b/$p" ] || { echo "compara: $b/$p is missing: build it first" >&2; exit 2; }
  done
done
for t in gs qpdf pdftoppm sqlite3 openssl xxd sha256sum perl cc diff cmp; do
  command -v "$t" >/dev/null || { echo "compara: $t is missing (scripts/dependencias.sh pares)" >&2; exit 2; }
done
[ -n "$MANUAL" ] && [ -r "$MANUAL" ] || { echo "compara: the PDF manual of shared-mime-info is missing (apt-get install shared-mime-info)" >&2; exit 2; }

W=$(mktemp -d "${TMPDIR:-/tmp}/compara.XXXXXX")
if [ "${COMPARA_KEEP:-0}" = 1 ]; then
  echo "scratch folder kept: $W"
else
  trap 'rm -rf "$W"' EXIT
fi
inicio=$(date +%s)

falha() { echo "compara: $*" >&2; exit 2; }

# ---------------------------------------------------------------------------------------------
# The pinned generator and clock: the draws the program (and the crypto library, where it calls
# itself through its exported names) makes, from one fixed sequence per process; time() at one
# fixed second (the program's only clock for what it records and reports).
cat >"$W/fixo.c" <<'EOF'
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
static uint64_t estado;
static int pronto;
static uint64_t proximo(void) {
  if (!pronto) {
    const char* s = getenv("COMPARA_SEMENTE");
    estado = s ? strtoull(s, NULL, 10) : 1;
    pronto = 1;
  }
  uint64_t z = (estado += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
void randombytes_buf(void* const buf, const size_t size) {
  unsigned char* p = buf;
  for (size_t i = 0; i < size; i++) p[i] = (unsigned char)(proximo() >> 56);
}
uint32_t randombytes_random(void) { return (uint32_t)(proximo() >> 32); }
uint32_t randombytes_uniform(const uint32_t upper_bound) {
  return upper_bound < 2 ? 0 : (uint32_t)((proximo() >> 32) % upper_bound);
}
void randombytes_stir(void) {}
#include <time.h>
time_t time(time_t* t) {
  const char* s = getenv("COMPARA_HORA");
  const time_t v = s ? (time_t)strtoll(s, NULL, 10) : 1767225600;
  if (t) *t = v;
  return v;
}
EOF
cc -O2 -shared -fPIC -o "$W/fixo.so" "$W/fixo.c" || falha "the pinned generator does not build"

# ---------------------------------------------------------------------------------------------
# The inputs, the same bytes on every run.
E="$W/entradas"
mkdir -p "$E/pasta"
# Ghostscript's /ID changes with every run: put a fixed one of the same length in its place.
fixaid() { perl -0pi -e 's{/ID\s*\[\s*<[0-9A-Fa-f]+>\s*<[0-9A-Fa-f]+>\s*\]}{my $m=$&; $m=~s/<([0-9A-Fa-f]+)>/"<".("A" x length $1).">"/ge; $m}ge' "$1"; }
gsfixo() {
  SOURCE_DATE_EPOCH=1700000000 gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite \
    -dPDFSETTINGS=/prepress -sDocumentUUID=00000000-0000-0000-0000-000000000001 \
    -sInstanceUUID=00000000-0000-0000-0000-000000000002 -sOutputFile="$1" "${@:2}" \
    || falha "gs could not make $1"
  fixaid "$1"
}
# The demo's 2-page report with its fonts and a colour panel, and a blank page.
gsfixo "$E/report.pdf" "$src/samples/relatorio.ps"
gsfixo "$E/blank.pdf" -c showpage
# Three pages of a Debian manual (2-4: text, headings and a table of contents).
qpdf --deterministic-id --empty --pages "$MANUAL" 2-4 -- "$E/manual.pdf" || falha "qpdf failed"
# A MAC key and a signing pair, from fixed bytes (the public half derived by openssl).
{ printf 'MVDOCMAC'; printf 'compara mac key' | sha256sum | cut -c1-64 | xxd -r -p; } >"$E/mac.key"
semente=$(printf 'compara signing key' | sha256sum | cut -c1-64)
{ printf 'MVDOCSEC'; echo "$semente" | xxd -r -p; } >"$E/sig.key"
{ printf 'MVDOCPUB'
  echo "302e020100300506032b657004220420$semente" | xxd -r -p |
    openssl pkey -inform DER -pubout -outform DER | tail -c 32; } >"$E/sig.key.pub"
chmod 600 "$E/mac.key" "$E/sig.key"
printf 'name,email\nAlice Prado,alice@example.org\nBruno Lima,bruno@example.org\nCarla Dias,carla@example.org\n' >"$E/recipients.csv"
printf 'Dora Reis\n' >"$E/one.txt"
printf '\x89PNG\r\n\x1a\n not an image at all' >"$E/garbage.png"
printf '%%PDF-1.4\n1 0 obj << broken' >"$E/garbage.pdf"
cp "$src/samples/carga.vet" "$E/carga.vet"

# ---------------------------------------------------------------------------------------------
# The cases. Each runs in the run folder with its programs found through PATH; what it wrote is
# what appeared or changed in the folder while it ran.
R=""  # results of the run under way
instantaneo() { find . -type f -printf '%P %s %T@\n' | sort; }
caso() {  # caso NAME [--in FILE] [--env VAR=VAL]... PROGRAM ARG...
  local nome=$1 entrada=/dev/null
  shift
  local ambiente=()
  while :; do
    case "$1" in
      --in) entrada=$2; shift 2 ;;
      --env) ambiente+=("$2"); shift 2 ;;
      *) break ;;
    esac
  done
  echo "$nome" >>"$R/casos"
  instantaneo >"$R/antes"
  env "${ambiente[@]+"${ambiente[@]}"}" "$@" <"$entrada" >"$R/$nome.out" 2>"$R/$nome.err"
  echo $? >"$R/$nome.rc"
  instantaneo >"$R/depois"
  comm -13 "$R/antes" "$R/depois" | sed 's/ [^ ]* [^ ]*$//' | sort -u >"$R/$nome.files"
}

casos() {
  # sign
  caso sign-text morvia-doc sign report.pdf signed.pdf --text "ACME copy 17"
  caso sign-json morvia-doc sign manual.pdf manual-signed.pdf --text "Morvia compara" --key mac.key --json
  caso sign-pages morvia-doc sign manual.pdf manual-p2.pdf --number 4242 --pages 2
  caso sign-pages-json morvia-doc sign manual.pdf manual-p13.pdf --hex c0ffee --pages 1,3 --allow-unmarked --json
  caso sign-dpi400 morvia-doc sign report.pdf signed400.pdf --text "keyed at 400" --dpi 400 --key sig.key
  caso sign-seed morvia-doc sign report.pdf seeded.pdf --number 7 --seed 99
  caso sign-stdout morvia-doc sign report.pdf - --text "to standard output"
  caso sign-stdin --in report.pdf morvia-doc sign - from-stdin.pdf --text "from standard input"
  caso sign-raster morvia-doc sign report.pdf signed-p1.bmp --pages 1 --text "raster page"
  caso sign-tiff morvia-doc sign report.pdf signed.tif --text "two tiff pages"
  caso sign-bits morvia-doc sign report.pdf bits-p1.bmp --pages 1 --bits carga.vet
  caso sign-blank morvia-doc sign blank.pdf blank-signed.pdf --text "blank"
  caso refuse-marked morvia-doc sign signed.pdf again.pdf --text "twice"
  caso refuse-signature morvia-doc sign report.pdf sig200.pdf --text "x" --key sig.key
  caso refuse-overwrite-input morvia-doc sign report.pdf report.pdf --text "x"

  # print and scan
  local ps=(--toner 1.0 --borrao 0.7 --ruido 3 --rot 0.5)
  caso scan-png-1 printscan signed.pdf scan-1.png --pagina 1 --dpi-scan 300 "${ps[@]}" --semente 1
  caso scan-png-2 printscan signed.pdf scan-2.png --pagina 2 --dpi-scan 300 "${ps[@]}" --semente 2
  caso scan-jpeg printscan signed.pdf scan-1.jpg --pagina 1 --dpi-scan 300 "${ps[@]}" --semente 3
  caso scan-top-half printscan signed.pdf top-half.png --pagina 2 --dpi-scan 300 "${ps[@]}" --semente 4 --parte-base 0.5 --dpi-gravado 0
  caso scan-blank printscan blank.pdf blank-scan.png --dpi-scan 300 "${ps[@]}" --semente 5
  caso scan-manual printscan manual-signed.pdf manual-scan.png --pagina 2 --dpi-scan 300 "${ps[@]}" --semente 6
  caso scan-400 printscan signed400.pdf scan-400.png --pagina 1 --dpi-doc 400 --dpi-impressora 1200 --dpi-scan 600 --semente 7
  caso scan-raster printscan signed-p1.bmp signed-p1.tga --semente 8

  # verify, of each scan
  caso verify-text morvia-doc verify scan-1.png scan-2.png
  caso verify-json morvia-doc verify scan-1.png scan-2.png --json
  caso verify-report morvia-doc verify scan-1.png scan-2.png --report report-png.html
  caso verify-jpeg morvia-doc verify scan-1.jpg
  caso verify-jpeg-json morvia-doc verify scan-1.jpg --json
  caso verify-jpeg-report morvia-doc verify scan-1.jpg --report report-jpeg.html
  caso verify-top-half morvia-doc verify top-half.png
  caso verify-top-half-json morvia-doc verify top-half.png --json --scan-dpi 300
  caso verify-top-half-report morvia-doc verify top-half.png --scan-dpi 300 --report report-half.html
  caso verify-blank morvia-doc verify blank-scan.png
  caso verify-blank-json morvia-doc verify blank-scan.png --json
  caso verify-blank-report morvia-doc verify blank-scan.png --report report-blank.html
  caso verify-keyed-json morvia-doc verify manual-scan.png --key mac.key --json
  caso verify-unkeyed morvia-doc verify manual-scan.png
  caso verify-public-key morvia-doc verify scan-400.png --public-key sig.key.pub --dpi 400 --json
  caso verify-pdf morvia-doc verify signed.pdf manual-p2.pdf --json
  caso verify-together morvia-doc verify scan-1.png top-half.png --together --scan-dpi 300
  caso verify-overlay morvia-doc verify scan-2.png --overlay overlays
  caso verify-plain-paper morvia-doc verify scan-1.png --no-conditioning --paper a4 --json
  caso verify-stdin --in scan-2.png morvia-doc verify -

  # the other tools on the same pages: the raster page read by `morvia`, its bits decoded
  caso morvia-v2s morvia v2s signed-p1.tga lido.vet
  caso decode morvia-doc decode lido.vet
  caso decode-json morvia-doc decode lido.vet --json
  caso decode-unverified morvia-doc decode carga.vet
  caso imgconv-page imgconv bin report.pdf page-1.bmp 1 200
  caso morvia-s2s morvia s2s page-1.bmp carga.vet morvia-marked.bmp
  caso imgconv-gray imgconv gry scan-1.png scan-1.pgm
  caso capacity morvia-doc capacity
  caso capacity-400-keyed morvia-doc capacity --dpi 400 --key mac.key
  caso capacity-public morvia-doc capacity --dpi 400 --public-key sig.key.pub
  caso keygen morvia-doc keygen new.key
  caso keygen-public morvia-doc keygen --public pair.key
  caso keygen-refused morvia-doc keygen new.key

  # issue, a scanned copy, the ledger
  caso issue --env MORVIA_THREADS=1 morvia-doc issue manual.pdf --to recipients.csv --out copies --ledger ledger.sqlite --key mac.key
  caso issue-json --env MORVIA_THREADS=1 morvia-doc issue report.pdf --to one.txt --out copies-json --ledger ledger.sqlite --key mac.key --pages 1 --json
  caso issue-own-key --env MORVIA_THREADS=1 morvia-doc issue report.pdf --to one.txt --out copies-own --ledger own.sqlite --names '{name}-{serial}.pdf'
  caso issue-refused morvia-doc issue manual-signed.pdf --to recipients.csv --out copies-refused --ledger ledger.sqlite --key mac.key
  local copia
  copia=$(ls copies/*Bruno_Lima*.pdf 2>/dev/null | head -1)
  caso scan-copy printscan "${copia:-copies/missing.pdf}" copy-scan.png --pagina 2 --dpi-scan 300 "${ps[@]}" --semente 9
  caso verify-copy-ledger-json morvia-doc verify copy-scan.png --ledger ledger.sqlite --key mac.key --json
  caso verify-copy-record morvia-doc verify copy-scan.png --ledger ledger.sqlite --key mac.key --record
  caso verify-copy-report morvia-doc verify copy-scan.png --ledger ledger.sqlite --key mac.key --report report-copy.html
  local serial
  serial=$(sed -n 's/^Bruno Lima: copy \([0-9]*\),.*/\1/p' "$R/issue.out")
  caso ledger-list morvia-doc ledger list --ledger ledger.sqlite
  caso error-ledger-list-json morvia-doc ledger list --ledger ledger.sqlite --json
  caso ledger-show morvia-doc ledger show "${serial:-1}" --ledger ledger.sqlite
  caso ledger-show-unknown morvia-doc ledger show 1 --ledger ledger.sqlite
  caso ledger-reads morvia-doc ledger reads --ledger ledger.sqlite
  caso ledger-reads-serial morvia-doc ledger reads "${serial:-1}" --ledger ledger.sqlite --json
  caso ledger-export-csv morvia-doc ledger export --csv --ledger ledger.sqlite
  caso ledger-export-json morvia-doc ledger export --json --ledger ledger.sqlite
  caso ledger-export-reads morvia-doc ledger export --csv --reads --ledger ledger.sqlite
  caso ledger-check morvia-doc ledger check --ledger ledger.sqlite
  caso error-ledger-check-json morvia-doc ledger check --ledger ledger.sqlite --json
  caso ledger-missing morvia-doc ledger list --ledger missing.sqlite
  caso serve-add-user --in one.txt morvia-doc serve --add-user ana --ledger ledger.sqlite
  caso serve-remove-user morvia-doc serve --remove-user ana --ledger ledger.sqlite

  # errors: status and message
  caso error-sign-missing morvia-doc sign missing.pdf out.pdf --text x
  caso error-sign-damaged morvia-doc sign garbage.pdf out.pdf --text x
  caso error-sign-folder morvia-doc sign pasta out.pdf --text x
  caso error-sign-no-payload morvia-doc sign report.pdf out.pdf
  caso error-sign-bad-option morvia-doc sign report.pdf out.pdf --text x --frobnicate
  caso error-sign-bad-dpi morvia-doc sign report.pdf out.pdf --text x --dpi 300
  caso error-sign-bad-pages morvia-doc sign report.pdf out.pdf --text x --pages 5
  caso error-verify-missing morvia-doc verify missing.png
  caso error-verify-damaged morvia-doc verify garbage.png scan-2.png
  caso error-verify-folder morvia-doc verify pasta
  caso error-verify-none morvia-doc verify
  caso error-verify-megapixels --env MORVIA_MAX_MEGAPIXELS=0 morvia-doc verify scan-1.png
  caso error-verify-small-limit --env MORVIA_MAX_MEGAPIXELS=1 morvia-doc verify scan-1.png --json
  caso error-issue-no-to morvia-doc issue manual.pdf --out copies-x --ledger ledger.sqlite
  caso error-issue-missing-doc morvia-doc issue missing.pdf --to recipients.csv --out copies-y --ledger ledger.sqlite --key mac.key
  caso error-decode-missing morvia-doc decode missing.vet
  caso error-capacity-dpi morvia-doc capacity --dpi 300
  caso error-unknown-command morvia-doc frobnicate
  caso error-no-arguments morvia-doc
  caso error-printscan-missing printscan missing.pdf x.png
  caso error-printscan-option printscan signed.pdf x.png --frobnicate 1
  caso error-morvia-usage morvia
  caso error-imgconv-usage imgconv

  # help and version
  caso help morvia-doc --help
  caso version morvia-doc --version
  local c
  for c in sign verify issue ledger serve decode capacity keygen; do
    caso "help-$c" morvia-doc "$c" --help
  done
  caso help-printscan printscan --help
}

roda() {  # roda BUILD NAME
  local run="$W/run"
  rm -rf "$run"
  cp -a "$E" "$run"
  R="$W/$2.res"
  mkdir -p "$R"
  : >"$R/casos"
  touch "$R/marca"
  (
    cd "$run" || exit 2
    export PATH="$1:$PATH" LD_PRELOAD="$W/fixo.so" COMPARA_SEMENTE=20240601 LC_ALL=C TZ=UTC
    unset MORVIA_KEY MORVIA_THREADS MORVIA_MAX_MEGAPIXELS
    casos
  )
  # The digests of the PDFs written: each names its file in what is compared.
  (cd "$run" && find . -name '*.pdf' -newer "$R/marca" -type f -printf '%P\n' | sort |
    while read -r f; do echo "s/$(sha256sum "$f" | cut -c1-64)/<sha256 of ${f//\//\\/}>/g"; done) >"$R/sha.sed"
  mv "$run" "$W/$2"
}

echo "compara: A = $A"
echo "compara: B = $B"
# Each build's programs are copied first: a rebuild of either folder during the run changes
# nothing of it.
for lado in A B; do
  mkdir -p "$W/bin-$lado"
  for p in morvia-doc printscan imgconv morvia; do
    cp -L "$(eval echo "\$$lado")/$p" "$W/bin-$lado/$p" || falha "cannot copy $p"
  done
done
roda "$W/bin-A" A
roda "$W/bin-B" B

# ---------------------------------------------------------------------------------------------
# The comparison.
# Text as compared (normaliza SIDE FILE): the SHA-256 of each PDF that side wrote, by its name.
normaliza() { sed -f "$W/$1.res/sha.sed" "$2"; }
# A PDF as compared: its /ID's second half zeroed, the length kept.
pdfnormal() {
  cp "$1" "$2"
  perl -0pi -e 's{(/ID\s*\[\s*<[0-9A-Fa-f]*>\s*<)([0-9A-Fa-f]+)>}{$1.("0" x length $2).">"}ge' "$2"
}
T="$W/cmp"
mkdir -p "$T"
curto() { diff -u --label A --label B "$1" "$2" | sed -n '3,14p' | cut -c1-200 | sed 's/^/      /'; }

# Compares file f of the two runs; prints nothing when they are the same, else what differs.
comparaarquivo() {
  local f=$1 a="$W/A/$1" b="$W/B/$1"
  [ -f "$a" ] || { echo "    $f: written by B only"; return; }
  [ -f "$b" ] || { echo "    $f: written by A only"; return; }
  [ "$(stat -c %a "$a")" = "$(stat -c %a "$b")" ] ||
    echo "    $f: mode $(stat -c %a "$a") vs $(stat -c %a "$b")"
  case "$f" in
    *.pdf)
      pdfnormal "$a" "$T/a.pdf"
      pdfnormal "$b" "$T/b.pdf"
      cmp -s "$T/a.pdf" "$T/b.pdf" ||
        echo "    $f: bytes differ ($(stat -c %s "$a") vs $(stat -c %s "$b") bytes; $(cmp "$T/a.pdf" "$T/b.pdf" | sed 's/.*differ: //'))"
      rm -f "$T"/pa-* "$T"/pb-*
      pdftoppm -r 100 -gray "$a" "$T/pa" 2>/dev/null
      pdftoppm -r 100 -gray "$b" "$T/pb" 2>/dev/null
      local na nb p
      na=$(ls "$T"/pa-* 2>/dev/null | wc -l)
      nb=$(ls "$T"/pb-* 2>/dev/null | wc -l)
      if [ "$na" != "$nb" ]; then
        echo "    $f: $na rendered pages vs $nb"
      else
        for p in "$T"/pa-*; do
          [ -e "$p" ] || continue
          cmp -s "$p" "$T/pb-${p#"$T"/pa-}" || echo "    $f: rendered page ${p#"$T"/pa-} differs"
        done
      fi
      ;;
    *.sqlite)
      sqlite3 "$a" .dump >"$T/a.sql" && normaliza A "$T/a.sql" >"$T/a.txt"
      sqlite3 "$b" .dump >"$T/b.sql" && normaliza B "$T/b.sql" >"$T/b.txt"
      cmp -s "$T/a.txt" "$T/b.txt" || { echo "    $f: its tables differ"; curto "$T/a.txt" "$T/b.txt"; }
      ;;
    *.html | *.json | *.csv | *.txt | *.vet)
      normaliza A "$a" >"$T/a.txt"
      normaliza B "$b" >"$T/b.txt"
      cmp -s "$T/a.txt" "$T/b.txt" || { echo "    $f: differs"; curto "$T/a.txt" "$T/b.txt"; }
      ;;
    *)
      cmp -s "$a" "$b" || echo "    $f: bytes differ ($(stat -c %s "$a") vs $(stat -c %s "$b") bytes; $(cmp "$a" "$b" | sed 's/.*differ: //'))"
      ;;
  esac
}

difere=0
ncasos=0
cmp -s "$W/A.res/casos" "$W/B.res/casos" || { echo "DIFFERS: the two runs ran different cases"; difere=1; }
while read -r nome; do
  ncasos=$((ncasos + 1))
  rel="$T/relato"
  : >"$rel"
  ra=$(cat "$W/A.res/$nome.rc") rb=$(cat "$W/B.res/$nome.rc")
  [ "$ra" = "$rb" ] || echo "    exit status $ra vs $rb" >>"$rel"
  for s in out err; do
    if [ "$nome" = sign-stdout ] && [ $s = out ]; then
      pdfnormal "$W/A.res/$nome.out" "$T/a.pdf"
      pdfnormal "$W/B.res/$nome.out" "$T/b.pdf"
      mv "$T/a.pdf" "$T/a.txt"
      mv "$T/b.pdf" "$T/b.txt"
    else
      normaliza A "$W/A.res/$nome.$s" >"$T/a.txt"
      normaliza B "$W/B.res/$nome.$s" >"$T/b.txt"
    fi
    if ! cmp -s "$T/a.txt" "$T/b.txt"; then
      echo "    std$s differs:" >>"$rel"
      curto "$T/a.txt" "$T/b.txt" >>"$rel"
    fi
  done
  arquivos=$(sort -u "$W/A.res/$nome.files" "$W/B.res/$nome.files")
  n=0
  for f in $arquivos; do
    n=$((n + 1))
    comparaarquivo "$f" >>"$rel"
  done
  if [ -s "$rel" ]; then
    difere=1
    echo "DIFFERS: $nome (status $ra; $n file(s) written)"
    cat "$rel"
  else
    echo "same     $nome (status $ra; $n file(s) written${arquivos:+: $(echo $arquivos | cut -c1-90)})"
  fi
done <"$W/A.res/casos"

echo
echo "pinned: the crypto library's generator (serials, document IDs, keys) draws from a fixed"
echo "  seed and time() answers one fixed second, in both runs; issue runs with MORVIA_THREADS=1."
echo "normalised: the second half of each written PDF's /ID (made from the clock and a temporary"
echo "  name; compared as zeros of the same length), and so each written PDF's SHA-256 in any"
echo "  output (<sha256 of FILE>, of that side's own file)."
echo "PDFs: compared as bytes (after the /ID above) and as pages rendered at 100 dpi; ledgers as"
echo "  SQL dumps; other files byte for byte; every file's mode too."
echo "$ncasos cases in $(( $(date +%s) - inicio )) s: $([ $difere = 0 ] && echo 'all the same' || echo 'SOME DIFFER')"
exit $difere
