"""korvel-crypto-tool's generators takes a count that is a JSON integer from 0 to 2^64 - 1; any
other count is refused with one line of JSON {"error": text} and status 1, never rounded,
wrapped or taken as another type.

usage: crypto_tool_counts.py KORVEL_CRYPTO_TOOL
"""
import json
import subprocess
import sys

REFUSED = "count: expected an integer from 0 to 18446744073709551615"

# (count as written in the request, the number of points answered or a part of the error text)
CASES = [
    ("0", 0),
    ("1", 1),
    ("12", 12),
    ("-0", 0),
    ("1.5", REFUSED),
    ("2.0", REFUSED),
    ("1e1", REFUSED),
    ("-1", REFUSED),
    ("18446744073709551616", REFUSED),  # 2^64
    ("1e400", "number overflow"),  # beyond a double: the JSON reader refuses the request
    ('"3"', REFUSED),
    ("true", REFUSED),
    ("null", REFUSED),
]


def main():
    tool = sys.argv[1]
    failures = []
    for count, expected in CASES:
        request = f'{{"curve":"secp256k1","count":{count}}}'.encode()
        run = subprocess.run([tool, "generators"], input=request, capture_output=True)
        lines = run.stdout.splitlines()
        try:
            answer = json.loads(lines[0].decode("utf-8")) if len(lines) == 1 else None
        except ValueError:
            answer = None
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
