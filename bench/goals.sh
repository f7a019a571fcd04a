#!/usr/bin/env bash
# Runs the whole-mix and decryption benchmarks behind the goals in bench/README.md, one after
# another, and prints one Markdown table per goal.
#
#   bench/goals.sh [BIN_DIR] [ROWS]        (defaults: build/bin, 10000)
#
# Width 1, eight threads unless the column says otherwise; wall seconds, with cpu seconds in
# brackets (on a shared machine the wall times at eight threads say more about the other jobs
# than about the mix). The raw JSON lines of korvel-bench follow the tables.
set -euo pipefail
bin=${1:-build/bin}
rows=${2:-10000}
bench="$bin/korvel-bench"
results=$(mktemp)
trap 'rm -f "$results"' EXIT

run() {  # label, then korvel-bench arguments
  local label=$1
  shift
  printf '%s\t%s\n' "$label" "$("$bench" "$@" --rows "$rows" --width 1)" >>"$results"
}

for curve in secp256k1 secp256r1 secp384r1 secp521r1; do
  run "mix/$curve" mix --curve "$curve" --threads 8
  run "mix-openssl/$curve" mix --curve "$curve" --threads 8 --backend openssl
  run "reencrypt/$curve" reencrypt --curve "$curve" --threads 8
  run "mix-1/$curve" mix --curve "$curve" --threads 1
  run "decrypt/$curve" decrypt --curve "$curve" --threads 8
  if "$bench" decryptions --curve "$curve" --rows 1 --width 1 >/dev/null 2>&1; then
    run "decryptions/$curve" decryptions --curve "$curve" --threads 8
  fi
done

python3 - "$results" "$rows" <<'PY'
import json, sys
rows = sys.argv[2]
r = {}
for line in open(sys.argv[1]):
    label, text = line.rstrip("\n").split("\t", 1)
    r[label] = json.loads(text)
curves = ["secp256k1", "secp256r1", "secp384r1", "secp521r1"]
def w(label, c):
    v = r.get(f"{label}/{c}")
    return v["wall_s"] if v else None
def f(x, d=2):
    return "–" if x is None else f"{x:.{d}f}"
print(f"\nMix, n = {rows}, w = 1 (wall seconds)\n")
def cpu(label, c):
    v = r.get(f"{label}/{c}")
    return v["cpu_s"] if v else None
print("| curve | mix, 8 threads | mix, 1 thread | threads 1 → 8 | reencrypt, 8 threads | mix / reencrypt | mix, openssl backend | fast vs openssl |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
for c in curves:
    m, m1, re, mo = w("mix", c), w("mix-1", c), w("reencrypt", c), w("mix-openssl", c)
    mc, rc, oc = cpu("mix", c), cpu("reencrypt", c), cpu("mix-openssl", c)
    print(f"| {c} | {f(m)} ({f(mc, 1)}) | {f(m1)} | {f(m1/m, 1)}× | {f(re)} ({f(rc, 1)}) | {f(m/re, 1)} ({f(mc/rc, 1)}) "
          f"| {f(mo)} ({f(oc, 1)}) | {f(mo/m, 1)}× ({f(oc/mc, 1)}×) |")
print(f"\nDecryption, n = {rows}, w = 1, 8 threads (wall seconds; cpu seconds in brackets)\n")
print("| curve | decrypt with proof | decryptions alone | ratio (wall) | ratio (cpu) |")
print("|---|---:|---:|---:|---:|")
for c in curves:
    d, da = r.get(f"decrypt/{c}"), r.get(f"decryptions/{c}")
    if da:
        print(f"| {c} | {f(d['wall_s'])} ({f(d['cpu_s'])}) | {f(da['wall_s'])} ({f(da['cpu_s'])}) | "
              f"{f(d['wall_s']/da['wall_s'], 2)} | {f(d['cpu_s']/da['cpu_s'], 2)} |")
    else:
        print(f"| {c} | {f(d['wall_s'])} ({f(d['cpu_s'])}) | – | – | – |")
print("\n```")
for label, v in r.items():
    print(label, json.dumps(v))
print("```")
PY
