"""Runs a command on an Xvfb display of its own, with DISPLAY and XAUTHORITY set for it, and
exits with the command's status.

Xvfb picks the display number itself (-displayfd: it takes the first number whose socket it can
bind; it writes no lock file then) and says which it took, so runs started together never meet
on one display, as runs that look for a free number and then start a server there can. A server
started on a fixed number that one of these already has cannot bind it and ends. Clients need
this run's cookie, as under xvfb-run.

The display never resets and never repeats a key; see SERVER_OPTIONS. When the command fails,
the server's log and whether the server still runs follow on standard error.

usage: on_xvfb.py [--screen WxHxD] -- COMMAND...
"""
import argparse
import os
import secrets
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# Limits against a hang only.
START_LIMIT_SECONDS = 30
CLIENT_LIMIT_SECONDS = 30
LOG_SHOWN_BYTES = 64 * 1024
COOKIE_METHOD = b"MIT-MAGIC-COOKIE-1"

SERVER_OPTIONS = [
    "-nolisten", "tcp",
    # Otherwise the server resets whenever its last client leaves, and the reset drops every
    # client still in its connection setup: a program that connects just as another one ends
    # (a window test's xwininfo between two starts) is told it cannot open the display.
    "-noreset",
    # No auto-repeat: under load the release of a key that xdotool presses can reach the server
    # later than the repeat delay, and the server would type the key again.
    "-r",
]


def write_authority(path, cookie):
    # One entry for any address and display number (FamilyWild, empty number): the number is
    # known only once the server runs, and the server reads the file as it starts.
    def field(data):
        return struct.pack(">H", len(data)) + data
    with open(path, "wb") as out:
        out.write(struct.pack(">H", 0xFFFF) + field(b"") + field(b"") + field(COOKIE_METHOD) + field(cookie))


def connection_setup(display, cookie):
    """Opens the display as a client does (its local socket, the cookie), and leaves: None when
    the server took the client, else what went wrong."""
    def padded(data):
        return data + b"\0" * (-len(data) % 4)
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.settimeout(CLIENT_LIMIT_SECONDS)
        try:
            connection.connect(f"\0/tmp/.X11-unix/X{display}")
            connection.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, len(COOKIE_METHOD), len(cookie))
                               + padded(COOKIE_METHOD) + padded(cookie))
            head = b""
            while len(head) < 8:
                chunk = connection.recv(8 - len(head))
                if not chunk:
                    return "the server closed the connection during its setup"
                head += chunk
        except OSError as error:
            return f"{type(error).__name__}: {error}"
    return None if head[0] == 1 else f"the server refused the client (setup status {head[0]})"


def read_display(fd, server):
    deadline = time.monotonic() + START_LIMIT_SECONDS
    text = b""
    while not text.endswith(b"\n"):
        if not select.select([fd], [], [], max(0, deadline - time.monotonic()))[0]:
            raise RuntimeError(f"Xvfb took no display in {START_LIMIT_SECONDS} s")
        chunk = os.read(fd, 64)
        if not chunk:
            raise RuntimeError(f"Xvfb ended ({describe_end(server.wait())}) before it took a display")
        text += chunk
    return int(text)


def describe_end(status):
    if status >= 0:
        return f"status {status}"
    try:
        return f"killed by {signal.Signals(-status).name}"
    except ValueError:
        return f"killed by signal {-status}"


def server_log(path):
    with open(path, "rb") as log:
        log.seek(0, os.SEEK_END)
        size = log.tell()
        log.seek(max(0, size - LOG_SHOWN_BYTES))
        text = log.read().decode("utf-8", errors="replace")
    if not text.strip():
        return "the X server's log is empty\n"
    head = "the X server's log" + (f" (its last {LOG_SHOWN_BYTES} bytes)" if size > LOG_SHOWN_BYTES else "")
    return f"{head}:\n{text}" + ("" if text.endswith("\n") else "\n")


def server_state(server, display, cookie):
    if server.poll() is None:
        refusal = connection_setup(display, cookie)
        if refusal is None:
            return "the X server still runs and takes clients"
        # A server that has closed its sockets is on its way out.
        try:
            server.wait(timeout=CLIENT_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            return f"the X server still runs but takes no client: {refusal}"
    return f"the X server has ended ({describe_end(server.poll())})"


def report_failure(status, display, cookie, server, log):
    """Says what the display looked like when the command failed: a client that cannot open the
    display or loses it names the cause here."""
    state = server_state(server, display, cookie)
    sys.stderr.write(f"on_xvfb: the command ended ({describe_end(status)}) on display :{display}; {state}; "
                     + server_log(log))
    sys.stderr.flush()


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
    cookie = secrets.token_bytes(16)
    write_authority(authority, cookie)
    log = os.path.join(directory, "Xvfb.log")
    reader, writer = os.pipe()
    with open(log, "wb") as log_file:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", args.screen, *SERVER_OPTIONS, "-auth", authority],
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
            sys.stderr.write(f"on_xvfb: {error}; " + server_log(log))
            return 1
        environment = {**os.environ, "DISPLAY": f":{display}", "XAUTHORITY": authority}
        child = subprocess.Popen(command, env=environment)
        status = child.wait()
        if status != 0:
            report_failure(status, display, cookie, server, log)
        return 128 - status if status < 0 else status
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
