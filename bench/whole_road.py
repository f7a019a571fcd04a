#!/usr/bin/env python3
"""The whole road of a mix and of a decryption, against the in-memory computation.

    bench/whole_road.py [--bin build/bin] [--curve secp256r1] [--rows 100000] [--width 1]
                        [--ops mix,decrypt] [--runs 1] [--wrap "heaptrack -o FILE"]

For each operation it first runs `korvel-bench OP --out DIR`, which times the computation
alone on a random board and writes that board and its keys. The fake orchestrator
(tests/fake_orchestrator/fake_orchestrator.py, on loopback, HTTPS with its own CA) then
serves the board, and `korvel-invoke OP` runs the bridge command as the window would: fetch,
parse, compute, sign, serialise and submit. Wall time and peak resident memory of the
korvel-invoke process are taken from the kernel (wait4). One JSON line per run, then a table.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAKE = os.path.join(ROOT, "tests", "fake_orchestrator", "fake_orchestrator.py")
# Loopback traffic never goes through a proxy.
ENV = {**os.environ, "no_proxy": "*", "NO_PROXY": "*"}


class Fake:
    def __init__(self):
        self.child = subprocess.Popen([sys.executable, FAKE], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=ENV)
        self.ports = json.loads(self.child.stdout.readline())

    def control(self, path, body):
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.ports['control']}{path}", data=json.dumps(body).encode(), method="POST")
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(request) as answer:
            return json.load(answer)

    def url(self, path):
        return f"https://127.0.0.1:{self.ports['https']}{path}"

    def stop(self):
        self.child.stdin.close()
        self.child.wait()


def invoke_peak(argv, stdin_text):
    """Runs argv, returns (wall, peak RSS in bytes, stdout, stderr, status) of that child alone."""
    read_fd, write_fd = os.pipe()
    out_file = tempfile.TemporaryFile()
    err_file = tempfile.TemporaryFile()
    started = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.dup2(read_fd, 0)
        os.dup2(out_file.fileno(), 1)
        os.dup2(err_file.fileno(), 2)
        os.close(write_fd)
        os.execvpe(argv[0], argv, ENV)
    os.close(read_fd)
    with os.fdopen(write_fd, "wb") as pipe:
        pipe.write(stdin_text.encode())
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - started
    out_file.seek(0)
    err_file.seek(0)
    return wall, usage.ru_maxrss * 1024, out_file.read().decode(), err_file.read().decode(), os.waitstatus_to_exitcode(status)


def one_run(args, fake, op, scratch):
    bench = os.path.join(args.bin, "korvel-bench")
    invoke = os.path.join(args.bin, "korvel-invoke")
    out_dir = os.path.join(scratch, op)
    memory = json.loads(subprocess.check_output(
        [bench, op, "--curve", args.curve, "--rows", str(args.rows), "--width", str(args.width), "--out", out_dir]))
    with open(os.path.join(out_dir, "board.json")) as f:
        board = f.read()
    with open(os.path.join(out_dir, "keys.json")) as f:
        keys = json.load(f)

    board_path = f"/boards/{op}"
    submit_path = "/e2e/submit_mixing" if op == "mix" else "/e2e/submit_decryption"
    fake.control("/reset", None)
    fake.control("/routes", {"method": "GET", "path": board_path,
                             "headers": {"Content-Type": "application/json; charset=utf-8"}, "body": board})
    fake.control("/routes", {"method": "POST", "path": submit_path, "status": 200, "body": "received"})

    call = {"boardUrl": fake.url(board_path), "id": 1, "curveName": args.curve, "token": "whole road",
            "orchestratorAuthority": fake.url("/e2e/register")}
    if op == "mix":
        call.update(encryptionKey=keys["public"], signingKey=keys["secret"])
    else:
        call.update(decryptionKey=keys["secret"])
    ENV["KORVEL_TEST_CA_FILE"] = fake.ports["ca_file"]
    wall, peak, out, err, status = invoke_peak(args.wrap.split() + [invoke, op], json.dumps(call))
    lines = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    if status != 0 or not lines or lines[-1].get("answer") != {"ok": None}:
        sys.exit(f"korvel-invoke {op} failed ({status}): {lines[-1] if lines else ''}\n{err[-2000:]}")
    cryptograms = args.rows * args.width
    return {
        "op": op, "curve": args.curve, "rows": args.rows, "width": args.width,
        "board_bytes": len(board.encode()),
        "in_memory_wall_s": memory["wall_s"], "in_memory_peak_rss_bytes": memory["peak_rss_bytes"],
        "road_wall_s": wall, "road_peak_rss_bytes": peak,
        "road_over_in_memory": wall / memory["wall_s"],
        "road_peak_bytes_per_cryptogram": peak / cryptograms,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--curve", default="secp256r1")
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--width", type=int, default=1)
    parser.add_argument("--ops", default="mix,decrypt")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--wrap", default="", help="a command to run korvel-invoke under (a profiler)")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="korvel-road-")
    fake = Fake()
    results = []
    try:
        for op in args.ops.split(","):
            for _ in range(args.runs):
                result = one_run(args, fake, op, scratch)
                print(json.dumps(result), flush=True)
                results.append(result)
    finally:
        fake.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"\nThe whole road, {args.curve}, n = {args.rows}, w = {args.width} (best of {args.runs})\n")
    print("| command | in memory (s) | whole road (s) | road / in memory | peak memory | per cryptogram |")
    print("|---|---:|---:|---:|---:|---:|")
    for op in args.ops.split(","):
        best = min((r for r in results if r["op"] == op), key=lambda r: r["road_wall_s"])
        print(f"| {op} | {best['in_memory_wall_s']:.2f} | {best['road_wall_s']:.2f} | {best['road_over_in_memory']:.2f}× "
              f"| {best['road_peak_rss_bytes'] / 2**20:.0f} MiB | {best['road_peak_bytes_per_cryptogram'] / 1024:.2f} KiB |")


if __name__ == "__main__":
    main()
