"""korvel-invoke refuses call arguments nested 50,000 levels deep with an argument error and
exits normally (status 1, an error answer), writing nothing.

usage: invoke_deep_arguments.py KORVEL_INVOKE
"""
import json
import os
import subprocess
import sys
import tempfile

LEVELS = 50_000
EXPECTED = {"answer": {"error": "invalid args for command `dump_state`: nested deeper than 128 levels"}}


def main():
    invoke = sys.argv[1]
    args = '{"stateData":"s","extra":' + "[" * LEVELS + "]" * LEVELS + "}"
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, XDG_DATA_HOME=data)
        run = subprocess.run([invoke, "dump_state"], input=args.encode(), capture_output=True, env=env)
        lines = run.stdout.decode().splitlines()
        if run.returncode != 1 or len(lines) != 1 or json.loads(lines[0]) != EXPECTED:
            sys.exit(f"unexpected: status {run.returncode}, output {run.stdout[:300]!r}, {run.stderr[-300:]!r}")
        if os.listdir(data):
            sys.exit("dump_state wrote into the data folder")


if __name__ == "__main__":
    main()
