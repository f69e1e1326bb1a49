#!/usr/bin/env bash
# What morvia-doc serve costs a user: the 95th-percentile latency of pages that do no work
# (/login, which touches nothing; /read, which looks the session up in the ledger) with 8
# clients at once, each on its own keep-alive connection; and the time from uploading a 300 dpi
# scan to /read to its report being ready (a keyed copy of the sample, issued through /issue,
# printed by printscan), beside the same verify --report run at the command line.
# Usage: bench/servir_bench.sh [build-dir]   (REQS requests per client, default 250; RUNS reads,
# default 5; needs gs, curl and /usr/bin/python3)
set -euo pipefail

BUILD=${1:-build}
REQS=${REQS:-250}
RUNS=${RUNS:-5}
SRC=$(cd "$(dirname "$0")/.." && pwd)
for prog in morvia-doc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
for t in gs curl; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 1; }; done
BUILD=$(cd "$BUILD" && pwd)
TMP=$(mktemp -d)
cd "$TMP"
PID=
trap '[[ -n $PID ]] && kill $PID 2>/dev/null; wait 2>/dev/null; rm -rf "$TMP"' EXIT

echo "correct horse" | "$BUILD/morvia-doc" serve --add-user ana --ledger l.sqlite >/dev/null
TMPDIR=$TMP "$BUILD/morvia-doc" serve --ledger l.sqlite --listen 127.0.0.1:0 >serve.out &
PID=$!
while ! grep -q listening serve.out 2>/dev/null; do sleep 0.1; done
URL=$(sed -n 's|^listening on \(http://[^ ]*\)/ .*|\1|p' serve.out)
echo "server: $URL ($(nproc) processors)"

# Signs in with curl's cookie jar; prints the page's form token.
curl -s -c jar -b jar "$URL/login" >login.html
ficha() { grep -o 'name="csrf" value="[0-9a-f]*"' "$1" | head -1 | cut -d'"' -f4; }
curl -s -c jar -b jar -d "user=ana&password=correct+horse&csrf=$(ficha login.html)" "$URL/login" >/dev/null
SESSAO=$(awk '$6 == "morvia_session" { print $7 }' jar)

cat >carga.py <<'PY'
import http.client, sys, threading, time
host, port, path, cookie, clients, reqs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6])
lat, lock = [], threading.Lock()
def client():
    c, mine = None, []
    for _ in range(reqs):
        t0 = time.perf_counter()
        for tries in range(2):
            try:
                if c is None:
                    c = http.client.HTTPConnection(host, port, timeout=30)
                c.request('GET', path, headers={'Cookie': 'morvia_session=' + cookie})
                r = c.getresponse(); r.read()
                if r.getheader('Connection', '').lower() == 'close': c.close(); c = None
                break
            except (http.client.HTTPException, OSError):
                c = None
        mine.append(time.perf_counter() - t0)
    with lock: lat.extend(mine)
ts = [threading.Thread(target=client) for _ in range(clients)]
t0 = time.perf_counter()
for t in ts: t.start()
for t in ts: t.join()
el = time.perf_counter() - t0
lat.sort()
p = lambda q: lat[min(len(lat) - 1, int(q * len(lat)))] * 1000
print(f"{path}: {len(lat)} requests, 8 clients, {len(lat)/el:.0f}/s; p50 {p(0.5):.2f} ms, p95 {p(0.95):.2f} ms, p99 {p(0.99):.2f} ms")
PY
HOSTPORT=${URL#http://}
for pagina in /login /read; do
  /usr/bin/python3 carga.py "${HOSTPORT%:*}" "${HOSTPORT##*:}" "$pagina" "$SESSAO" 8 "$REQS"
done

# A keyed copy of the sample through /issue, its first page printed and scanned at 300 dpi.
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=doc.pdf "$SRC/samples/relatorio.ps"
printf 'name\nAna Silva\n' >to.csv
curl -s -b jar "$URL/issue" >issue.html
onde=$(curl -s -o /dev/null -w '%{redirect_url}' -b jar -F "csrf=$(ficha issue.html)" \
  -F document=@doc.pdf -F recipients=@to.csv -F pages=1 "$URL/issue")
until curl -s -b jar "$onde" | grep -q 'copies of doc.pdf issued\.'; do sleep 0.2; done
curl -s -b jar -o copia.pdf "$URL$(curl -s -b jar "$onde" | grep -o '/issue/[0-9a-f]*/copy/[0-9]*' | head -1)"
"$BUILD/printscan" copia.pdf scan.png --pagina 1 --dpi-scan 300 --toner 1 --borrao 0.7 --ruido 3 \
  --rot 0.5 >/dev/null 2>&1

mediana() { sort -g | sed -n "$(((RUNS + 1) / 2))p"; }
web=() cli=()
for ((i = 0; i < RUNS; i++)); do
  curl -s -b jar "$URL/read" >read.html
  t0=$EPOCHREALTIME
  onde=$(curl -s -o /dev/null -w '%{redirect_url}' -b jar -F "csrf=$(ficha read.html)" \
    -F scans=@scan.png "$URL/read")
  until curl -s -b jar "$onde" | grep -q 'id="report"'; do sleep 0.05; done
  web+=("$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }')")
  rm -f r.html
  t0=$EPOCHREALTIME
  "$BUILD/morvia-doc" verify scan.png --ledger l.sqlite --report r.html --json >/dev/null || true
  cli+=("$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }')")
  echo "run $((i + 1)): upload to report ready ${web[-1]} s; verify --report ${cli[-1]} s"
done
echo "median: a 300 dpi scan's report through /read $(printf '%s\n' "${web[@]}" | mediana) s," \
  "at the command line $(printf '%s\n' "${cli[@]}" | mediana) s"
curl -s -b jar "$onde/report" | grep -o 'identifies copy [0-9]* of doc.pdf, issued to Ana Silva' | head -1
