"""korvel-crypto-tool's generators takes a count that is a JSON integer from 0 to the most
generators a list of them can hold, a bound below 2^63 that its error states; any other count is
refused with one line of JSON {"error": text} and status 1, never rounded, wrapped, taken as
another type or left to fail inside the library. A count within the bound that does not fit in
memory is refused too.

usage: crypto_tool_counts.py KORVEL_CRYPTO_TOOL
"""
import json
import re
import subprocess
import sys

REFUSED = "count: expected an integer from 0 to "
UNFIT = " generators do not fit in memory"

# (count as written in the request, the number of points answered or a part of the error text);
# "most" stands for the bound that the tool states, "most+1" for the next integer.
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


def generators(tool, count):
    """The tool's status and its one line of JSON (None when it wrote anything else)."""
    request = f'{{"curve":"secp256k1","count":{count}}}'.encode()
    run = subprocess.run([tool, "generators"], input=request, capture_output=True)
    lines = run.stdout.splitlines()
    try:
        answer = json.loads(lines[0].decode("utf-8")) if len(lines) == 1 else None
    except ValueError:
        answer = None
    return run, answer


def main():
    tool = sys.argv[1]
    failures = []
    _, answer = generators(tool, -1)
    error = answer.get("error") if isinstance(answer, dict) else None
    stated = re.fullmatch(re.escape(REFUSED) + r"(\d+), got -1", error) if isinstance(error, str) else None
    if stated is None:
        failures.append(f"count -1: no bound stated in {answer!r}")
    for count, expected in CASES:
        if count in ("most", "most+1"):
            if stated is None:
                continue
            count = str(int(stated[1]) + (count == "most+1"))
        run, answer = generators(tool, count)
        if isinstance(expected, str):
            error = answer.get("error") if isinstance(answer, dict) else None
            good = run.returncode == 1 and isinstance(error, str) and expected in error
        else:
            points = answer.get("points") if isinstance(answer, dict) else None
            good = run.returncode == 0 and isinstance(points, list) and len(points) == expected
        if not good:
            failures.append(f"count {count}: status {run.returncode}, output {run.stdout[:300]!r}, {run.stderr[-300:]!r}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
