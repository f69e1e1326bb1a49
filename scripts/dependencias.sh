#!/usr/bin/env bash
# Checks the Debian packages the build needs; installs the missing ones when run as root.
#   dependencias.sh         the build (library, programs, tests, fuzz targets)
#   dependencias.sh bench   the build and the benchmarks
#   dependencias.sh demo    the build, and the tools the demo makes and reads its PDF with
#   dependencias.sh pares   the peer tools of the interoperability tests: installed when root,
#                           otherwise named (those tests then say they skipped); never fails
set -eu
# clang and its sanitizer and libFuzzer runtime build the fuzz targets that `make test` runs.
# libcpp-httplib-dev: the HTTP server of `morvia-doc serve`.
pacotes="g++ cmake make pkg-config libgtest-dev libjpeg62-turbo-dev libpng-dev libtiff-dev
libpoppler-cpp-dev libqpdf-dev libfec-dev libsodium-dev zlib1g-dev nlohmann-json3-dev clang libclang-rt-dev
libsqlite3-dev libpq-dev libcpp-httplib-dev"
opcional=false
case "${1:-}" in
  bench) pacotes="$pacotes libbenchmark-dev libfftw3-dev time bc qpdf ghostscript poppler-utils libtasn1-doc" ;;
  demo) pacotes="$pacotes ghostscript poppler-utils" ;;
  pares)
    # postgresql: the ledger tests start a server of their own on a private socket; chromium
    # opens the verify report as its readers do, and chromium-driver with python3-selenium let a
    # test read the rendered report's first sentence; shared-mime-info ships a PDF manual to sign.
    pacotes="netpbm libjpeg-turbo-progs libtiff-tools poppler-utils ghostscript qpdf ffmpeg postgresql
chromium chromium-driver python3-selenium shared-mime-info"
    opcional=true
    ;;
esac
falta=""
for p in $pacotes; do
  dpkg -s "$p" >/dev/null 2>&1 || falta="$falta $p"
done
[ -z "$falta" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing missing Debian packages:$falta"
  apt-get update -qq || true
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $falta; then
    $opcional && { echo "Could not install:$falta (their tests will skip)"; exit 0; }
    exit 1
  fi
elif $opcional; then
  echo "Peer tools missing (their interoperability tests will skip):$falta"
  echo "Install them with: sudo apt-get install$falta"
else
  echo "Missing Debian packages:$falta"
  echo "Install them with: sudo apt-get install$falta"
  exit 1
fi
