#!/usr/bin/env bash
# What the library's parallel loops cost around their work: plain morvia v2s of the typical
# 200 dpi scan, by this build's morvia and, in the same run, by a reference morvia (another
# build's, e.g. one made before a change), their runs interleaved so that a loaded machine
# weighs on both alike. Prints the median wall time and the median CPU time (user + system) of
# each, and checks that both wrote the same payload.
# Usage: bench/fios_bench.sh [build-dir] [reference-morvia]   (RUNS overrides the runs, default 21)
set -euo pipefail

BUILD=${1:-build}
REF=${2:-}
RUNS=${RUNS:-21}
for prog in morvia geradoc printscan; do
  [[ -x $BUILD/$prog ]] || { echo "missing $BUILD/$prog" >&2; exit 1; }
done
BUILD=$(cd "$BUILD" && pwd)
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

"$BUILD/geradoc" p.bmp 200 3 2>/dev/null
"$BUILD/morvia" s2s p.bmp "$RAIZ/samples/carga.vet" a.bmp >/dev/null 2>&1
"$BUILD/printscan" a.bmp a.tga --toner 1 --borrao 0.7 --ruido 3 --semente 7 2>/dev/null

# Interleaved runs, CPU time from the kernel's accounting of each child (microseconds).
python3 - "$RUNS" "$BUILD/morvia" ${REF:+"$REF"} <<'PY'
import filecmp, resource, subprocess, sys, time
runs, progs = int(sys.argv[1]), sys.argv[2:]
vistos = {p: ([], []) for p in progs}
for i in range(runs):
    for k, p in enumerate(progs):
        a, t = resource.getrusage(resource.RUSAGE_CHILDREN), time.monotonic()
        subprocess.run([p, "v2s", "a.tga", f"l{k}.vet"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        w, b = time.monotonic() - t, resource.getrusage(resource.RUSAGE_CHILDREN)
        vistos[p][0].append(w)
        vistos[p][1].append(b.ru_utime - a.ru_utime + b.ru_stime - a.ru_stime)
if len(progs) == 2 and not filecmp.cmp("l0.vet", "l1.vet", shallow=False):
    sys.exit("the payloads differ")
for p in progs:
    w, c = (sorted(x)[len(x) // 2] for x in vistos[p])
    print(f"{p:<40} wall {w:.4f} s  cpu {c:.4f} s  (median of {runs})")
PY
