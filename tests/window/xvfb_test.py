#!/usr/bin/env python3
"""The test displays that tests/tools/on_xvfb.py starts.

Each case runs on_xvfb.py with this script in one of its inner modes as the command:
  - a held key is not repeated: a key held well past the server's default repeat delay (660 ms)
    reaches a client as one press and one release;
  - clients come and go: two clients connect and leave in turns, so that one is often in its
    connection setup as the other leaves as the last; every one of them gets the display;
  - a failing command names what the display looked like: its status, whether the server still
    runs (also when the command ended the server), the server's log; the command's status is
    on_xvfb.py's own.

usage: xvfb_test.py --on-xvfb PATH/on_xvfb.py
"""
import argparse
import importlib
import json
import os
import pathlib
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

# Limits against a hang only.
READY_LIMIT_SECONDS = 60
RUN_LIMIT_SECONDS = 240
HOLD_SECONDS = 2
CLIENT_ROUNDS = 300

checks = []


def check(name, condition, detail=""):
    checks.append((name, bool(condition)))
    print(("ok   " if condition else "FAIL ") + name + ("" if condition else f": {detail}"), flush=True)


def display_number():
    return int(re.fullmatch(r":(\d+)", os.environ["DISPLAY"]).group(1))


def authority_cookie(path):
    """The first entry's method and cookie (the file on_xvfb.py writes has one)."""
    data = pathlib.Path(path).read_bytes()
    fields, position = [], 2
    for _ in range(4):
        (length,) = struct.unpack(">H", data[position:position + 2])
        fields.append(data[position + 2:position + 2 + length])
        position += 2 + length
    return fields[2], fields[3]


def clients_come_and_go(on_xvfb):
    display = display_number()
    _, cookie = authority_cookie(os.environ["XAUTHORITY"])
    failures = []

    def client():
        for _ in range(CLIENT_ROUNDS):
            if failures:
                return
            failure = on_xvfb.connection_setup(display, cookie)
            if failure:
                failures.append(failure)
    clients = [threading.Thread(target=client) for _ in range(2)]
    for thread in clients:
        thread.start()
    for thread in clients:
        thread.join()
    return {"failures": failures}


def key_events(text):
    """(type, keysym name) of each key event that xev printed."""
    events = []
    for block in text.split("\n\n"):
        match = re.match(r"(KeyPress|KeyRelease) event.*?\(keysym 0x[0-9a-f]+, ([^)]+)\)", block, re.S)
        if match:
            events.append((match.group(1), match.group(2)))
    return events


def held_key():
    log = pathlib.Path(os.environ["XVFB_TEST_OUT"]) / "xev.out"
    with open(log, "w") as out:
        # The root window gets the keys: no window manager, the focus follows the pointer.
        watcher = subprocess.Popen(["xev", "-root", "-event", "keyboard"], stdout=out, stderr=subprocess.STDOUT)
    try:
        # xev is watching once a key it was sent shows; until then keys are sent again.
        deadline = time.monotonic() + READY_LIMIT_SECONDS
        while ("KeyRelease", "Shift_L") not in key_events(log.read_text()):
            if time.monotonic() > deadline or watcher.poll() is not None:
                return {"failure": "xev showed no key: " + log.read_text()[-2000:]}
            subprocess.run(["xdotool", "key", "shift"], check=True)
            time.sleep(0.2)
        subprocess.run(["xdotool", "keydown", "a"], check=True)
        time.sleep(HOLD_SECONDS)
        subprocess.run(["xdotool", "keyup", "a"], check=True)
        deadline = time.monotonic() + READY_LIMIT_SECONDS
        while ("KeyRelease", "a") not in key_events(log.read_text()) and time.monotonic() < deadline:
            time.sleep(0.2)
        return {"events": [kind for kind, name in key_events(log.read_text()) if name == "a"]}
    finally:
        watcher.terminate()
        watcher.wait()


def end_own_server(on_xvfb):
    """Ends the X server of this display (the Xvfb that reads this run's cookie file) and fails."""
    authority = os.environ["XAUTHORITY"]
    for cmdline in pathlib.Path("/proc").glob("[0-9]*/cmdline"):
        try:
            words = cmdline.read_bytes().split(b"\0")
        except OSError:
            continue
        if words[0].endswith(b"Xvfb") and authority.encode() in words:
            os.kill(int(cmdline.parent.name), signal.SIGKILL)
            break
    deadline = time.monotonic() + READY_LIMIT_SECONDS
    _, cookie = authority_cookie(authority)
    while on_xvfb.connection_setup(display_number(), cookie) is None and time.monotonic() < deadline:
        time.sleep(0.2)
    return 1


def run_on_xvfb(on_xvfb, *command, **env):
    return subprocess.run([sys.executable, on_xvfb, "--", *command], capture_output=True, text=True,
                          timeout=RUN_LIMIT_SECONDS, env={**os.environ, **env})


def load(path):
    """The display runner as a module, from the folder it lies in."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    return importlib.import_module(pathlib.Path(path).stem)


def inner(on_xvfb, mode, out):
    """Runs this script's inner mode on a display of its own and reads what it printed."""
    result = run_on_xvfb(on_xvfb, sys.executable, __file__, "--on-xvfb", on_xvfb, "--inner", mode,
                         XVFB_TEST_OUT=str(out))
    try:
        return json.loads(result.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        return {"failure": f"status {result.returncode}: {result.stdout[-2000:]}{result.stderr[-2000:]}"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--on-xvfb", required=True)
    parser.add_argument("--out", default=".")
    parser.add_argument("--inner", choices=["held-key", "clients", "end-server"])
    args = parser.parse_args()
    if args.inner == "end-server":
        return end_own_server(load(args.on_xvfb))
    if args.inner:
        print(json.dumps(held_key() if args.inner == "held-key" else clients_come_and_go(load(args.on_xvfb))))
        return 0
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)

    held = inner(args.on_xvfb, "held-key", out)
    check(f"a key held for {HOLD_SECONDS} s reaches a client as one press and one release",
          held.get("events") == ["KeyPress", "KeyRelease"], held)

    clients = inner(args.on_xvfb, "clients", out)
    check(f"two clients that connect and leave in turns {CLIENT_ROUNDS} times each all get the display",
          clients.get("failures") == [], clients)

    for command, status, server_state in [
            (["sh", "-c", "exit 3"], 3, "the X server still runs and takes clients"),
            (["sh", "-c", "kill -TERM $$"], 128 + signal.SIGTERM, "the X server still runs and takes clients"),
            ([sys.executable, __file__, "--on-xvfb", args.on_xvfb, "--inner", "end-server"], 1,
             "the X server has ended (killed by SIGKILL)")]:
        result = run_on_xvfb(args.on_xvfb, *command)
        shown = re.search(r"^on_xvfb: the command ended \(([^)]*)\) on display :\d+; (.*?); "
                          r"the X server's log( is empty| \(its last \d+ bytes\):\n|:\n)", result.stderr, re.M)
        check(f"{command[-1]!r} ends on_xvfb.py with its status, and on_xvfb.py says {server_state!r} and shows the log",
              result.returncode == status and shown and shown.group(2) == server_state,
              f"status {result.returncode}, standard error: {result.stderr[-2000:]!r}")

    passed = sum(1 for _, ok in checks if ok)
    print(f"{passed} passed, {len(checks) - passed} failed")
    return 0 if passed == len(checks) else 1


if __name__ == "__main__":
    sys.exit(main())
