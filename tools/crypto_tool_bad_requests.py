"""korvel-crypto-tool answers every bad request, whatever its bytes, with one line of JSON
{"error": text} and status 1; it never ends on a signal.

usage: crypto_tool_bad_requests.py KORVEL_CRYPTO_TOOL
"""
import json
import subprocess
import sys

# (what, subcommand, request bytes, a part of the error text)
CASES = [
    ("a request that is not JSON", "keygen", b"not json", "syntax error"),
    ("an ill-formed UTF-8 byte in a string", "keygen", b'{"curve":"\xff"}', "ill-formed UTF-8"),
    ("an ill-formed UTF-8 byte outside a string", "keygen", b"\xff", "syntax error"),
    ("a sequence cut short at the end", "keygen", b'{"curve":"\xc3', "syntax error"),
    ("a request that a NUL byte and more follow", "keygen", b'{"curve":"secp256k1"}\x00{', "NUL byte"),
    ("a subcommand name that is not UTF-8", b"key\xffgen", b'{"curve":"secp256k1"}', "unknown subcommand: key\ufffdgen"),
]


def main():
    tool = sys.argv[1]
    failures = []
    for what, subcommand, request, expected in CASES:
        run = subprocess.run([tool, subcommand], input=request, capture_output=True)
        lines = run.stdout.splitlines()
        try:
            error = json.loads(lines[0].decode("utf-8"))["error"] if len(lines) == 1 else None
        except (ValueError, KeyError, TypeError):
            error = None
        if run.returncode != 1 or not isinstance(error, str) or expected not in error:
            failures.append(f"{what}: status {run.returncode}, output {run.stdout[:300]!r}, {run.stderr[-300:]!r}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
