#!/usr/bin/env bash
# Runs the whole-mix and decryption benchmarks behind the goals in bench/README.md, one after
# another, and prints one Markdown table per goal.
#
#   bench/goals.sh [BIN_DIR] [ROWS] [RUNS]     (defaults: build/bin, 10000, 3)
#
# Each figure is the run of median wall time among RUNS (of an even number of runs, the slower of
# the two in the middle: a figure of one run, not their mean): on a shared virtual machine one run
# can land on a slower virtual processor or beside another job.
# Width 1, eight threads unless the column says otherwise; wall seconds, with cpu seconds in
# brackets (on a shared machine the wall times at eight threads say more about the other jobs
# than about the mix). The raw JSON lines of korvel-bench follow the tables.
set -euo pipefail
bin=${1:-build/bin}
rows=${2:-10000}
runs=${3:-3}
bench="$bin/korvel-bench"
results=$(mktemp)
trap 'rm -f "$results" "$results.side"' EXIT

run() {  # label, then korvel-bench arguments
  local label=$1
  shift
  for _ in $(seq "$runs"); do
    printf '%s\t%s\n' "$label" "$("$bench" "$@" --rows "$rows" --width 1)" >>"$results"
  done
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

# The machine's own ceiling for eight threads: eight one-thread mixes of a quarter of the rows
# side by side, each against the same mix run alone. Virtual processors of one machine differ
# in speed and share the host's cores, so eight of them do less than eight times the work of
# the one a one-thread run happens to get.
for _ in $(seq "$runs"); do
  printf 'alone\t%s\n' "$("$bench" mix --curve secp256r1 --rows $((rows / 4)) --width 1 --threads 1)" >>"$results"
  for _ in $(seq 8); do
    "$bench" mix --curve secp256r1 --rows $((rows / 4)) --width 1 --threads 1 | sed 's/^/side-by-side\t/' >>"$results.side" &
  done
  wait
  cat "$results.side" >>"$results"
  rm -f "$results.side"
done

python3 - "$results" "$rows" "$runs" <<'PY'
import json, sys
rows = sys.argv[2]
runs = {}
for line in open(sys.argv[1]):
    label, text = line.rstrip("\n").split("\t", 1)
    runs.setdefault(label, []).append(json.loads(text))
side = runs.pop("side-by-side", [])
alone = runs.pop("alone", [])
r = {label: sorted(v, key=lambda x: x["wall_s"])[len(v) // 2] for label, v in runs.items()}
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
if alone and side:
    k = int(sys.argv[3])
    fastest = min(a["wall_s"] for a in alone)
    ceilings = [sum(fastest / x["wall_s"] for x in side[8 * i:8 * i + 8]) for i in range(k)]
    slowest = max(x["wall_s"] for x in side) / fastest
    print(f"\nEight one-thread P-256 mixes of {int(rows) // 4} rows side by side: together "
          f"{', '.join(f'{c:.1f}' for c in ceilings)} times the work of the fastest run alone "
          f"(the slowest of them took {slowest:.2f} times as long)")
print("\n```")
for label, v in r.items():
    print(label, json.dumps(v))
print("```")
PY
