"""korvel-invoke started through the dynamic loader runs its own command, and never the program
that the loader would find under the command's name.

usage: invoke_through_the_loader.py KORVEL_INVOKE
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

KEY_FILE = (
    '{"orchestratorId":7,"uuid":"u-1","name":"Ann","email":"a@example.org",'
    '"privateKey":"5e","publicKey":"02ab","signature":"r,s"}'
)
PT_INTERP = 3


def interpreter(path):
    """The program interpreter that an ELF64 little-endian executable names."""
    with open(path, "rb") as f:
        elf = f.read()
    (phoff,) = struct.unpack_from("<Q", elf, 0x20)
    entry_size, count = struct.unpack_from("<HH", elf, 0x36)
    for i in range(count):
        kind, _, offset, _, _, size = struct.unpack_from("<IIQQQQ", elf, phoff + i * entry_size)
        if kind == PT_INTERP:
            return elf[offset : offset + size].rstrip(b"\0").decode()
    sys.exit(f"{path} names no program interpreter")


def run(invoke, command, args, work):
    """korvel-invoke COMMAND through the loader in `work`: its status and the answer it printed."""
    env = dict(os.environ, XDG_DATA_HOME=work)
    env.pop("GLIBC_TUNABLES", None)
    run = subprocess.run(
        [interpreter(invoke), invoke, command],
        input=json.dumps(args).encode(),
        capture_output=True,
        env=env,
        cwd=work,
        timeout=60,
    )
    lines = run.stdout.decode(errors="replace").splitlines()
    try:
        answer = json.loads(lines[0])["answer"] if len(lines) == 1 else None
    except (ValueError, KeyError, TypeError):
        answer = None
    if answer is None:
        sys.exit(f"{command}: status {run.returncode}, output {run.stdout[:300]!r}, {run.stderr[-300:]!r}")
    return run.returncode, answer


def main():
    invoke = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        key_file = os.path.join(work, "k.trustee-key")
        with open(key_file, "w") as f:
            f.write(KEY_FILE)
        # A program where the loader would look for one under the command's name.
        shutil.copy(shutil.which("echo"), os.path.join(work, "decoy"))
        cases = [
            ("read_local_file_content", {"filePath": key_file}, 0, lambda a: a["ok"]["uuid"] == "u-1"),
            ("./decoy", {}, 1, lambda a: a == {"error": "Command ./decoy not found"}),
        ]
        for command, args, status, expected in cases:
            got_status, answer = run(invoke, command, args, work)
            if got_status != status or not expected(answer):
                sys.exit(f"{command}: status {got_status}, answer {answer!r}")


if __name__ == "__main__":
    main()
