#!/usr/bin/env bash
# What hostile clients cost morvia-doc serve: its peak resident memory after 16 clients with no
# session each send a 49 MB body; and the 95th-percentile time of a signed-in page (/read)
# while 16 clients flood the sign-in with wrong passwords (each from another forwarded
# address, so that each is hashed), and while 64 clients hold connections with headers never
# finished (one more header line every 5 s). A page that takes longer than 10 s counts as 10 s
# and is said.
# Usage: bench/serve_limites_bench.sh [build-dir]   (PROG=path runs another morvia-doc, as a
# build of an older commit; PARTS="bodies flood slow" picks the measures; needs curl and
# /usr/bin/python3)
set -euo pipefail

BUILD=${1:-build}
PROG=${PROG:-$BUILD/morvia-doc}
PARTS=${PARTS:-bodies flood slow}
[[ -x $PROG ]] || { echo "missing $PROG" >&2; exit 1; }
command -v curl >/dev/null || { echo "needs curl" >&2; exit 1; }
PROG=$(cd "$(dirname "$PROG")" && pwd)/$(basename "$PROG")
TMP=$(mktemp -d)
cd "$TMP"
PID=
trap '[[ -n $PID ]] && kill $PID 2>/dev/null; wait 2>/dev/null; rm -rf "$TMP"' EXIT

inicia() {
  [[ -n $PID ]] && { kill $PID; wait $PID 2>/dev/null || true; }
  rm -f serve.out
  TMPDIR=$TMP "$PROG" serve --ledger l.sqlite --listen 127.0.0.1:0 >serve.out 2>serve.err &
  PID=$!
  while ! grep -q listening serve.out 2>/dev/null; do sleep 0.1; done
  URL=$(sed -n 's|^listening on \(http://[^ ]*\)/ .*|\1|p' serve.out)
  PORT=${URL##*:}
  rm -f jar
  curl -s -c jar -b jar "$URL/login" >login.html
  local f
  f=$(grep -o 'name="csrf" value="[0-9a-f]*"' login.html | head -1 | cut -d'"' -f4)
  curl -s -c jar -b jar -d "user=ana&password=correct+horse&csrf=$f" "$URL/login" >/dev/null
  SESSAO=$(awk '$6 == "morvia_session" { print $7 }' jar)
}
pico() { awk '/VmHWM/ { printf "%.0f MB", $2 / 1024 }' /proc/$PID/status; }

echo "correct horse" | "$PROG" serve --add-user ana --ledger l.sqlite >/dev/null

cat >carga.py <<'PY'
import http.client, random, re, socket, sys, threading, time
modo, port, cookie = sys.argv[1], int(sys.argv[2]), sys.argv[3]
fim = threading.Event()

def corpos():
    def um():
        try:
            s = socket.create_connection(('127.0.0.1', port), timeout=30)
            s.sendall(b'POST /read HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n'
                      b'Content-Length: %d\r\n\r\n' % (49 << 20))
            bloco = b'x' * (1 << 20)
            for _ in range(49): s.sendall(bloco)
            s.recv(100)
        except OSError:
            pass
    ts = [threading.Thread(target=um) for _ in range(16)]
    for t in ts: t.start()
    for t in ts: t.join()

def inunda():
    c = http.client.HTTPConnection('127.0.0.1', port, timeout=60)
    c.request('GET', '/login'); r = c.getresponse(); corpo = r.read().decode()
    ck = re.search(r'morvia_login=([0-9a-f]+)', r.getheader('Set-Cookie', '')).group(1)
    ficha = re.search(r'name="csrf" value="([0-9a-f]+)"', corpo).group(1)
    while not fim.is_set():
        try:
            ip = '10.%d.%d.%d' % tuple(random.randrange(256) for _ in range(3))
            c.request('POST', '/login', body='user=u%d&password=wrong&csrf=%s' % (random.randrange(10**9), ficha),
                      headers={'Cookie': 'morvia_login=' + ck, 'X-Forwarded-For': ip,
                               'Content-Type': 'application/x-www-form-urlencoded'})
            c.getresponse().read()
        except (http.client.HTTPException, OSError):
            c = http.client.HTTPConnection('127.0.0.1', port, timeout=60)

def lento():
    try:
        s = socket.create_connection(('127.0.0.1', port), timeout=30)
        s.sendall(b'GET /read HTTP/1.1\r\nHost: x\r\n')
        while not fim.wait(5): s.sendall(b'X-Slow: 1\r\n')
    except OSError:
        pass

def mede(n):
    lat, perdidas = [], 0
    for _ in range(n):
        t0 = time.perf_counter()
        try:
            c = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
            c.request('GET', '/read', headers={'Cookie': 'morvia_session=' + cookie})
            c.getresponse().read(); c.close()
            lat.append(time.perf_counter() - t0)
        except (http.client.HTTPException, OSError):
            lat.append(10.0); perdidas += 1
        time.sleep(0.05)
    lat.sort()
    return '%.1f ms p50, %.1f ms p95 (%d requests%s)' % (lat[len(lat) // 2] * 1000, lat[int(len(lat) * .95)] * 1000,
                                                       n, ', %d over 10 s' % perdidas if perdidas else '')

if modo == 'corpos':
    corpos()
else:
    print('  quiet:', mede(40))
    ts = [threading.Thread(target=inunda if modo == 'inunda' else lento, daemon=True)
          for _ in range(16 if modo == 'inunda' else 64)]
    for t in ts: t.start()
    time.sleep(1)
    print('  under load:', mede(40))
    fim.set()
PY

echo "morvia-doc: $PROG ($(nproc) processors)"
if [[ $PARTS == *bodies* ]]; then
  inicia
  echo "16 bodies of 49 MB without a session: peak memory $(pico) before,"
  python3 carga.py corpos "$PORT" "$SESSAO"
  echo "  $(pico) after"
fi
if [[ $PARTS == *flood* ]]; then
  inicia
  echo "a signed-in page during a sign-in flood (16 clients):"
  python3 carga.py inunda "$PORT" "$SESSAO"
fi
if [[ $PARTS == *slow* ]]; then
  inicia
  echo "a signed-in page while 64 clients never finish their headers:"
  python3 carga.py lentos "$PORT" "$SESSAO"
fi
