"""korvel-invoke reads its arguments to the last byte: a NUL byte after a valid call's arguments
makes standard input no JSON value (status 2, nothing on standard output), and the command does
not run.

usage: invoke_nul_in_arguments.py KORVEL_INVOKE
"""
import os
import subprocess
import sys
import tempfile

# Each would be arguments that dump_state runs with, were the text to end at its NUL.
INPUTS = [
    b'{"stateData":"s"}\0{"stateData":"other"}',
    b'{"stateData":"s"}\0',
    b'{"stateData":"s"}\n\0\n',
]


def main():
    invoke = sys.argv[1]
    failures = []
    for args in INPUTS:
        with tempfile.TemporaryDirectory() as data:
            env = dict(os.environ, XDG_DATA_HOME=data)
            run = subprocess.run([invoke, "dump_state"], input=args, capture_output=True, env=env)
            if run.returncode != 2 or run.stdout or os.listdir(data):
                failures.append(f"{args!r}: status {run.returncode}, output {run.stdout[:300]!r}, "
                                f"data folder {os.listdir(data)}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
