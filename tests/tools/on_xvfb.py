"""Runs a command on an Xvfb display of its own, with DISPLAY and XAUTHORITY set for it, and
exits with the command's status.

Xvfb picks the display number itself (-displayfd: it takes the first display whose lock it
can create) and says which it took, so runs started together never meet on one display, as
runs that look for a free number and then start a server there can. Clients need this run's
cookie, as under xvfb-run.

usage: on_xvfb.py [--screen WxHxD] -- COMMAND...
"""
import argparse
import os
import secrets
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

START_LIMIT_SECONDS = 30


def write_authority(path, cookie):
    # One entry for any address and display number (FamilyWild, empty number): the number is
    # known only once the server runs, and the server reads the file as it starts.
    def field(data):
        return struct.pack(">H", len(data)) + data
    with open(path, "wb") as out:
        out.write(struct.pack(">H", 0xFFFF) + field(b"") + field(b"") + field(b"MIT-MAGIC-COOKIE-1") + field(cookie))


def read_display(fd, server):
    deadline = time.monotonic() + START_LIMIT_SECONDS
    text = b""
    while not text.endswith(b"\n"):
        if not select.select([fd], [], [], max(0, deadline - time.monotonic()))[0]:
            raise RuntimeError(f"Xvfb took no display in {START_LIMIT_SECONDS} s")
        chunk = os.read(fd, 64)
        if not chunk:
            raise RuntimeError(f"Xvfb ended ({server.wait()}) before it took a display")
        text += chunk
    return int(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--screen", default="1280x1024x24")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")

    directory = tempfile.mkdtemp(prefix="on-xvfb-")
    authority = os.path.join(directory, "Xauthority")
    write_authority(authority, secrets.token_bytes(16))
    log = os.path.join(directory, "Xvfb.log")
    reader, writer = os.pipe()
    with open(log, "wb") as log_file:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", args.screen, "-nolisten", "tcp", "-auth", authority],
            pass_fds=(writer,), stdin=subprocess.DEVNULL, stdout=log_file, stderr=log_file)
    os.close(writer)
    child = None

    def stop(signum, _frame):
        if child and child.poll() is None:
            child.send_signal(signum)
        else:
            raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    try:
        try:
            display = read_display(reader, server)
        except RuntimeError as error:
            with open(log, encoding="utf-8", errors="replace") as text:
                sys.stderr.write(f"{error}:\n{text.read()}")
            return 1
        environment = {**os.environ, "DISPLAY": f":{display}", "XAUTHORITY": authority}
        child = subprocess.Popen(command, env=environment)
        return child.wait()
    finally:
        if server.poll() is None:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
