"""korvel-crypto-tool's generators takes a count that is a JSON integer from 0 to the most
generators a list of them can hold, a bound below 2^63 that its error states for each curve; any
other count is refused with one line of JSON {"error": text} and status 1, never rounded, wrapped,
taken as another type or left to fail inside the library. A count within the bound that does not
fit in memory is refused too, whichever of its allocations runs out: the list, the answer's tree
or the answer's text.

usage: crypto_tool_counts.py KORVEL_CRYPTO_TOOL
"""
import json
import os
import re
import resource
import subprocess
import sys

REFUSED = "count: expected an integer from 0 to "
UNFIT = " generators do not fit in memory"

# Ordered by the width of their points (the first two alike): a list of wider points holds fewer.
CURVES = ["secp256k1", "secp256r1", "secp384r1", "secp521r1"]

# (count as written in the request, the number of points answered or a part of the error text);
# "most" stands for the bound that the tool states for the curve, "most+1" for the next integer.
CASES = [
    ("0", 0),
    ("1", 1),
    ("12", 12),
    ("-0", 0),
    ("1.5", REFUSED),
    ("2.0", REFUSED),
    ("1e1", REFUSED),
    ("-1", REFUSED),
    ("most", UNFIT),  # as many as a list can hold takes more memory than there is
    ("most+1", REFUSED),
    ("9223372036854775808", REFUSED),  # 2^63
    ("18446744073709551615", REFUSED),  # 2^64 - 1
    ("18446744073709551616", REFUSED),  # 2^64
    ("1e400", "number overflow"),  # beyond a double: the JSON reader refuses the request
    ('"3"', REFUSED),
    ("true", REFUSED),
    ("null", REFUSED),
]

# The memory sweep: this many generators under address-space limits that rise by STEP from the
# least the tool answers a count of 0 in, until the whole answer fits. STEP is well under what the
# list, the answer's tree and its text each take for COUNT points, so each of them is the one to
# run out at some limit.
COUNT = 5000
STEP = 256 * 1024
FLOOR_SEARCH = range(4 * 1024 * 1024, 512 * 1024 * 1024, STEP)  # below it the loader fails
SWEEP_STEPS = 256
# Against a hang only: a run takes a fraction of a second alone.
HANG_LIMIT = 180

def limited(limit):
    """Runs the child under an address-space limit on one processor: the work pool starts a thread
    per processor, and a thread that cannot map its stack is the pool's failure, not the count's."""

    def start():
        os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    return start


def generators(tool, curve, count, limit=None):
    """The tool's status and its one line of JSON (None when it wrote anything else)."""
    request = f'{{"curve":"{curve}","count":{count}}}'.encode()
    try:
        run = subprocess.run([tool, "generators"], input=request, capture_output=True, timeout=HANG_LIMIT,
                             preexec_fn=None if limit is None else limited(limit))
    except subprocess.TimeoutExpired:
        sys.exit(f"{curve} count {count} under {limit} bytes: no end within {HANG_LIMIT} s (a hang)")
    lines = run.stdout.splitlines()
    try:
        answer = json.loads(lines[0].decode("utf-8")) if len(lines) == 1 else None
    except ValueError:
        answer = None
    return run, answer


def outcome(run, answer, expected):
    """Whether the run answered `expected`: that many points, or an error holding that text."""
    if isinstance(expected, str):
        error = answer.get("error") if isinstance(answer, dict) else None
        return run.returncode == 1 and isinstance(error, str) and expected in error
    points = answer.get("points") if isinstance(answer, dict) else None
    return run.returncode == 0 and isinstance(points, list) and len(points) == expected


def described(run):
    return f"status {run.returncode}, output {run.stdout[:300]!r}, {run.stderr[-300:]!r}"


def stated_bound(tool, curve):
    _, answer = generators(tool, curve, -1)
    error = answer.get("error") if isinstance(answer, dict) else None
    stated = re.fullmatch(re.escape(REFUSED) + r"(\d+), got -1", error) if isinstance(error, str) else None
    return int(stated[1]) if stated else None, answer


def check_counts(tool, curve, most, failures):
    for count, expected in CASES:
        if count in ("most", "most+1"):
            if most is None:
                continue
            count = str(most + (count == "most+1"))
        run, answer = generators(tool, curve, count)
        if not outcome(run, answer, expected):
            failures.append(f"{curve} count {count}: {described(run)}")


def least_limit(fits):
    """The least limit of FLOOR_SEARCH that `fits`, or None: more memory never fits less."""
    low, high = 0, len(FLOOR_SEARCH)
    while low < high:
        middle = (low + high) // 2
        if fits(FLOOR_SEARCH[middle]):
            high = middle
        else:
            low = middle + 1
    return FLOOR_SEARCH[low] if low < len(FLOOR_SEARCH) else None


def check_memory_sweep(tool, curve, failures):
    """Under each limit the tool answers the whole list or refuses the count; nothing else."""
    floor = least_limit(lambda limit: outcome(*generators(tool, curve, 0, limit), 0))
    if floor is None:
        failures.append(f"{curve}: no count of 0 answered under {FLOOR_SEARCH.stop} bytes of address space")
        return
    refused = 0
    for limit in range(floor, floor + SWEEP_STEPS * STEP, STEP):
        run, answer = generators(tool, curve, COUNT, limit)
        if outcome(run, answer, COUNT):
            if refused == 0:
                failures.append(f"{curve}: {COUNT} generators answered at the least limit, {limit} bytes")
            return
        if not outcome(run, answer, f"count: {COUNT}{UNFIT}"):
            failures.append(f"{curve} count {COUNT} under {limit} bytes: {described(run)}")
            return
        refused += 1
    failures.append(f"{curve}: {COUNT} generators never answered up to {floor + SWEEP_STEPS * STEP} bytes")


def main():
    tool = sys.argv[1]
    failures = []
    bounds = []
    for curve in CURVES:
        most, answer = stated_bound(tool, curve)
        if most is None:
            failures.append(f"{curve} count -1: no bound stated in {answer!r}")
        bounds.append(most)
        check_counts(tool, curve, most, failures)
        check_memory_sweep(tool, curve, failures)
    if None not in bounds and not (min(bounds[:2]) > bounds[2] > bounds[3]):
        failures.append(f"the bounds of {CURVES} are {bounds}: not fewer of wider points")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
