#!/usr/bin/env python3
"""The application's real window under Xvfb (run through tests/tools/on_xvfb.py).

Starts the window probe (the shipped shell and front end with a test page), reads the pages'
reports, checks the window's title, size and minimum size on the X server, saves a screenshot
and checks the log file's first line; then starts the shipped korvel-app and checks that its
window comes up and its log file is made.
"""
import argparse
import datetime
import json
import os
import pathlib
import queue
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

checks = []
# Limits against a hang only: under load a window has been seen to take half a minute to come up.
WINDOW_LIMIT_SECONDS = 120
STDERR_SHOWN_BYTES = 32 * 1024


def check(name, condition, detail=""):
    checks.append((name, bool(condition)))
    print(("ok   " if condition else "FAIL ") + name + ("" if condition else f": {detail}"), flush=True)


def show_stderr_on_failure(path, first_check):
    """Prints what a program wrote on standard error when a check of its stage failed: a window
    that never came up is explained there ("cannot open the display", a crash)."""
    if all(ok for _, ok in checks[first_check:]):
        return
    text = path.read_text(encoding="utf-8", errors="replace") if path.exists() else ""
    shown = text[-STDERR_SHOWN_BYTES:]
    print(f"--- {path.name}" + (f" (its last {len(shown)} characters)" if len(shown) < len(text) else "")
          + (" ---" if text else ": empty ---"), flush=True)
    if text:
        print(shown + ("" if shown.endswith("\n") else "\n") + f"--- end of {path.name} ---", flush=True)


def read_lines(stream, lines):
    for line in stream:
        lines.put(line)


def wait_for_reports(process, stages, timeout):
    lines = queue.Queue()
    threading.Thread(target=read_lines, args=(process.stdout, lines), daemon=True).start()
    reports = {}
    deadline = time.monotonic() + timeout
    while len(reports) < len(stages) and time.monotonic() < deadline:
        try:
            line = lines.get(timeout=0.5)
        except queue.Empty:
            if process.poll() is not None:
                break
            continue
        try:
            report = json.loads(line)
        except ValueError:
            continue
        if isinstance(report, dict) and report.get("stage") in stages:
            reports[report["stage"]] = report
    return reports


def find_window(title, timeout=WINDOW_LIMIT_SECONDS, process=None):
    """The viewable window with this title; waits for it until the limit (against a hang only) or
    until the process that should show it has ended."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and not (process and process.poll() is not None):
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        for line in tree.splitlines():
            match = re.match(r'\s*(0x[0-9a-f]+) "([^"]*)"', line)
            if match and match.group(2) == title:
                info = subprocess.run(["xwininfo", "-id", match.group(1)], capture_output=True, text=True).stdout
                if "IsViewable" in info:
                    return match.group(1), info
        time.sleep(0.3)
    return None, ""


def press(window_id, keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=False, capture_output=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + keys, check=False, capture_output=True)


def answer_dialogs():
    """Answers the probe's three save dialogs: accept "new"; accept "existing" but decline to
    replace it, then cancel; accept "existing" and replace it."""
    steps = [("Save trustee-key file", ["Return"]),
             ("Save trustee-key file", ["Return"]), ("Replace File", ["Escape"]), ("Save trustee-key file", ["Escape"]),
             ("Save trustee-key file", ["Return"]), ("Replace File", ["alt+r"])]
    for title, keys in steps:
        window_id, _ = find_window(title)
        if window_id is None:
            return f"no window {title!r}"
        press(window_id, keys)
        # Wait until that dialog is gone before looking for the next one.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and find_window(title, timeout=0.1)[0] == window_id:
            time.sleep(0.2)
    return None


def environment(home):
    env = dict(os.environ)
    env.update({
        "HOME": str(home),
        "XDG_DATA_HOME": str(home / "data"),
        "XDG_CONFIG_HOME": str(home / "config"),
        "XDG_CACHE_HOME": str(home / "cache"),
        "TZ": "Pacific/Kiritimati",  # UTC+14: a line in local time would show
        "LC_ALL": "C.UTF-8",
    })
    return env


def live_members(group):
    """The processes of a process group that still run (a zombie writes nothing more)."""
    members = []
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            state, _, process_group = stat.read_text().rsplit(")", 1)[1].split()[:3]
        except (OSError, IndexError, ValueError):
            continue
        if state != "Z" and int(process_group) == group:
            members.append(int(stat.parent.name))
    return members


def stop(process):
    """Ends an application started in a session of its own, and every process it started: WebKit's
    web and network processes outlive it for a moment and write into the home folder (their shader
    cache) while the test removes that folder."""
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    deadline = time.monotonic() + 10
    while (members := live_members(process.pid)) and time.monotonic() < deadline + 5:
        for pid in members:
            try:
                os.kill(pid, signal.SIGTERM if time.monotonic() < deadline else signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.1)


def check_log_first_line(log_file, started):
    name = "the log file's first line has the date and time in UTC, target, level and message"
    if not log_file.exists():
        check(name, False, f"{log_file} is missing")
        return
    lines = log_file.read_text(encoding="utf-8").splitlines()
    check("the log directory and file are owner-only",
          (log_file.stat().st_mode & 0o777) == 0o600 and (log_file.parent.stat().st_mode & 0o777) == 0o700)
    if not lines:
        check(name, False, "the log file is empty")
        return
    match = re.fullmatch(r"\[(\d{4}-\d{2}-\d{2})\]\[(\d{2}:\d{2}:\d{2})\]\[(webview[^\]]*)\]\[INFO\] window probe page loaded",
                         lines[0])
    check(name, match, lines[0])
    if match:
        stamp = datetime.datetime.strptime(match.group(1) + " " + match.group(2), "%Y-%m-%d %H:%M:%S")
        stamp = stamp.replace(tzinfo=datetime.timezone.utc)
        check("the log line's time is the time of writing in UTC", abs((stamp - started).total_seconds()) < 120,
              f"{stamp} vs {started}")
    check("debug records are not written", not any("debug line" in line for line in lines))
    check("a message that does not convert whole is logged as ignored",
          any(line.endswith("[app_lib::shell][WARN] a bridge message that does not convert whole to UTF-8 was ignored")
              for line in lines), lines)
    check("a log line with a lone surrogate is kept, with U+FFFD for it",
          any(re.fullmatch(r"\[[^\]]*\]\[[^\]]*\]\[webview[^\]]*\]\[INFO\] window probe kept a\ufffdb", line)
              for line in lines), lines)
    check("the log names the call whose lone surrogates were read as U+FFFD",
          any(line.endswith("[app_lib::shell][WARN] 2 lone surrogates in a call of `window_probe_echo` were read as "
                            "U+FFFD") for line in lines), lines)


def probe_window(args, config, out):
    window = config["app"]["windows"][0]
    first_check = len(checks)
    with tempfile.TemporaryDirectory() as home_dir:
        home = pathlib.Path(home_dir)
        started = datetime.datetime.now(datetime.timezone.utc)
        stderr = open(out / "window_probe.stderr", "w")
        process = subprocess.Popen([args.probe], stdout=subprocess.PIPE, stderr=stderr, text=True, encoding="utf-8",
                                   env=environment(home), start_new_session=True)
        try:
            (home / "Desktop").mkdir()
            (home / "Desktop" / "existing.trustee-key").write_text("{}")
            # A second name with the same start keeps the chooser from completing "existing" by itself.
            (home / "Desktop" / "existing-old.trustee-key").write_text("{}")
            dialog_failure = []
            driver = threading.Thread(target=lambda: dialog_failure.append(answer_dialogs()), daemon=True)
            driver.start()
            reports = wait_for_reports(process, {"bridge", "dialog", "frontend"}, timeout=120)
            driver.join(timeout=5)
            bridge = reports.get("bridge", {})
            frontend = reports.get("frontend", {})
            check("the probe page reported through the bridge", "bridge" in reports and "failure" not in bridge,
                  bridge.get("failure", "no report"))
            check("the page's origin is korvel://localhost", bridge.get("origin") == "korvel://localhost", bridge.get("origin"))
            check("a call from the page is answered", bridge.get("version") == {"ok": True, "value": config["version"]},
                  bridge.get("version"))
            arrivals = bridge.get("arrivals", [])
            replies = [a for a in arrivals if a.startswith("reply:")]
            events = [a for a in arrivals if a == "event:window_probe_event"]
            check("an event reaches the page after the answer it follows",
                  bridge.get("emit", {}).get("ok") and bridge.get("events") == 1 and replies and events
                  and arrivals.index(replies[0]) < arrivals.index(events[0]), arrivals)
            check("a plug-in command the table refuses is rejected with the shell's text",
                  bridge.get("refused") == {"ok": False, "value": "Command plugin:fs|remove not allowed by ACL"},
                  bridge.get("refused"))
            check("an unknown command is rejected", bridge.get("unknown") == {"ok": False, "value": "Command no_such_command not found"},
                  bridge.get("unknown"))
            check("an argument error is rejected with a text", isinstance(bridge.get("badArguments", {}).get("value"), str)
                  and not bridge["badArguments"]["ok"], bridge.get("badArguments"))
            check("a call that a NUL byte follows in its message is not run",
                  bridge.get("callBeforeNul") == {"answered": False, "next": True}, bridge.get("callBeforeNul"))
            check("a call that a lone surrogate follows in its message is not run",
                  bridge.get("callBeforeLoneSurrogate") == {"answered": False, "next": True},
                  bridge.get("callBeforeLoneSurrogate"))
            check("a call with a lone surrogate not written as an escape is not run",
                  bridge.get("callWithRawLoneSurrogate") == {"answered": False, "next": True},
                  bridge.get("callWithRawLoneSurrogate"))
            lone = bridge.get("loneSurrogates", {})
            check("the page's bridge writes a lone surrogate as its escape", lone.get("escaped") is True, lone)
            for name, what, value in [
                    ("loneHigh", "a call with a lone high surrogate is answered once, with U+FFFD for it", "\ufffd"),
                    ("loneLowInText", "a call with a lone low surrogate inside a text is answered once", None),
                    ("reversedPair", "a call with a reversed pair is answered once, with U+FFFD for each", "x\ufffd\ufffdy"),
                    ("pair", "a call with a surrogate pair is answered once, with its one character", "\U0001F600"),
                    ("plain", "the plain call after them is answered once", config["version"])]:
                check(what, lone.get(name) == [{"ok": True, "value": value}], lone.get(name))
            check("a call through the bridge with a lone surrogate settles",
                  lone.get("invoked") == {"ok": True, "value": "b\ufffd"}, lone.get("invoked"))
            check("the test page loads and reaches other addresses under the policy with no violation",
                  bridge.get("violationsBeforeEval") == [],
                  bridge.get("violationsBeforeEval"))
            check("the policy is in force (eval is refused)", bridge.get("evalBlocked") is True)
            dialog = reports.get("dialog", {})
            desktop = str(home / "Desktop")
            check("the save dialog was answered", dialog_failure == [None], dialog_failure)
            check("the save dialog adds the filter's extension to a name that lacks it",
                  dialog.get("newName") == {"ok": True, "value": desktop + "/new.trustee-key"}, dialog.get("newName"))
            check("the save dialog asks before replacing a file under the extended name, and a refusal saves nothing",
                  dialog.get("declinedReplace") == {"ok": True, "value": None}, dialog.get("declinedReplace"))
            check("the save dialog replaces the file when the trustee agrees",
                  dialog.get("acceptedReplace") == {"ok": True, "value": desktop + "/existing.trustee-key"},
                  dialog.get("acceptedReplace"))
            check("the front end reported after loading", "frontend" in reports, "no report")
            check("the front end's page loads under the policy with no violation", frontend.get("violations") == [],
                  frontend.get("violations"))
            check("the front end runs without script errors", frontend.get("errors") == [], frontend.get("errors"))
            check("the front end mounted its application", frontend.get("mounted") is True, frontend)
            check("the front end's stylesheet applies", frontend.get("styleRules", 0) > 0, frontend.get("styleRules"))

            window_id, info = find_window(window["title"])
            check("the window has the context's title", window_id is not None, "no window titled " + window["title"])
            if window_id:
                width = re.search(r"Width: (\d+)", info)
                height = re.search(r"Height: (\d+)", info)
                check("the window has the context's size",
                      width and height and (int(width.group(1)), int(height.group(1))) == (window["width"], window["height"]),
                      info)
                hints = subprocess.run(["xprop", "-id", window_id, "WM_NORMAL_HINTS", "_NET_WM_NAME"],
                                       capture_output=True, text=True).stdout
                check("the window has the context's minimum size",
                      f"program specified minimum size: {window['minWidth']} by {window['minHeight']}" in hints, hints)
                check("the window's name is the title", f'_NET_WM_NAME(UTF8_STRING) = "{window["title"]}"' in hints, hints)
            time.sleep(0.5)
            screenshot = out / "window.png"
            subprocess.run(["import", "-window", "root", str(screenshot)], check=False)
            check("a screenshot was saved", screenshot.exists() and screenshot.stat().st_size > 0, str(screenshot))
            print(f"screenshot: {screenshot}", flush=True)
        finally:
            stop(process)
            stderr.close()
        check_log_first_line(home / "data" / config["identifier"] / "logs" / "KorvelApp.log", started)
    show_stderr_on_failure(out / "window_probe.stderr", first_check)


def shipped_window(args, config, out):
    first_check = len(checks)
    with tempfile.TemporaryDirectory() as home_dir:
        home = pathlib.Path(home_dir)
        with open(out / "korvel_app.stderr", "w") as stderr:
            process = subprocess.Popen([args.app], stdout=subprocess.PIPE, stderr=stderr, env=environment(home),
                                       start_new_session=True)
            try:
                title = config["app"]["windows"][0]["title"]
                window_id, _ = find_window(title, process=process)
                check("the shipped application opens its window", window_id is not None,
                      f"it ended with status {process.returncode}" if process.poll() is not None
                      else f"no window titled {title!r} in {WINDOW_LIMIT_SECONDS} s")
                log_file = home / "data" / config["identifier"] / "logs" / "KorvelApp.log"
                check("the shipped application makes its log file", log_file.exists(), str(log_file))
                status = process.poll()
                check("the shipped application still runs once its window is up", status is None,
                      f"it ended with status {status}")
            finally:
                process.terminate()
                try:
                    out_bytes, _ = process.communicate(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    out_bytes, _ = process.communicate()
                stop(process)
        check("the shipped application's standard output stays empty", out_bytes == b"", out_bytes[:200])
    show_stderr_on_failure(out / "korvel_app.stderr", first_check)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--app", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    config = json.loads(pathlib.Path(args.config).read_text())
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    probe_window(args, config, out)
    shipped_window(args, config, out)
    passed = sum(1 for _, ok in checks if ok)
    failed = len(checks) - passed
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
