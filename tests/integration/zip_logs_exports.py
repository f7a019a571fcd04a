"""Log exports in processes of their own, through korvel-invoke, that run at the same time or
are killed part-way: every archive holds exactly the log folder's files (never an export's
temporary archive, its own or another's), and no temporary outlives the next export.

- An export frozen while it writes its temporary (SIGSTOP): another export runs to its end
  meanwhile, packs the files only and leaves the frozen one's temporary alone; the frozen one
  then ends with a good archive too.
- An export killed while it writes (SIGKILL) leaves its temporary; the next export packs the
  files only and removes it.
- Pairs of exports started together, many times: both answer the archive's path, the archive
  left is good, and no temporary is left.

usage: zip_logs_exports.py KORVEL_INVOKE
"""
import json
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

TEMPORARY = re.compile(r"^\.logs\.zip\.[A-Za-z0-9]{6}$")
CATCH_ATTEMPTS = 20
PAIRS = 20


def export(invoke, data):
    env = dict(os.environ, XDG_DATA_HOME=data)
    return subprocess.Popen([invoke, "zip_logs"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env)


def answered_path(process, logs):
    """The export's answer, checked to be the archive's path."""
    out, _ = process.communicate()
    lines = out.decode(errors="replace").splitlines()
    try:
        answer = json.loads(lines[-1])
    except (IndexError, ValueError):
        answer = None
    if process.returncode == 0 and answer == {"answer": {"ok": os.path.join(logs, "logs.zip")}}:
        return None
    return f"status {process.returncode}, {lines[-1:]}"


def temporaries(logs):
    return sorted(name for name in os.listdir(logs) if TEMPORARY.match(name))


def archive_fault(logs, files):
    """What is wrong with logs.zip beside the files it must hold exactly, or None."""
    try:
        with zipfile.ZipFile(os.path.join(logs, "logs.zip")) as archive:
            names = sorted(archive.namelist())
            if names != sorted(files):
                return f"entries {names}"
            bad = archive.testzip()
            if bad is not None:
                return f"entry {bad} damaged"
            for name, data in files.items():
                if archive.read(name) != data:
                    return f"entry {name} differs from the file"
    except (OSError, zipfile.BadZipFile) as error:
        return f"no good archive: {error}"
    return None


def log_folder(root, size):
    logs = os.path.join(root, "korvel-app", "logs")
    os.makedirs(logs)
    files = {"KorvelApp.log": random.randbytes(size), "store-state.log": b"{}"}
    for name, data in files.items():
        with open(os.path.join(logs, name), "wb") as out:
            out.write(data)
    return logs, files


def size_of(path):
    try:
        return os.stat(path).st_size
    except FileNotFoundError:  # renamed or removed meanwhile
        return 0


def caught_writing(invoke, data, logs):
    """An export stopped while its temporary exists and has bytes in it: (process, name), or
    (None, None) when every attempt finished before it was seen."""
    for _ in range(CATCH_ATTEMPTS):
        process = export(invoke, data)
        while process.poll() is None:
            named = temporaries(logs)
            if named and size_of(os.path.join(logs, named[0])) > 0:
                os.kill(process.pid, signal.SIGSTOP)
                _, status = os.waitpid(process.pid, os.WUNTRACED)
                if os.WIFSTOPPED(status) and temporaries(logs) == named:
                    return process, named[0]
                if os.WIFSTOPPED(status):
                    os.kill(process.pid, signal.SIGCONT)
                break
            time.sleep(0.002)
        process.communicate()
    return None, None


def frozen_export(invoke, failures):
    with tempfile.TemporaryDirectory() as data:
        logs, files = log_folder(data, 24 << 20)
        frozen, name = caught_writing(invoke, data, logs)
        if frozen is None:
            failures.append("frozen export: never caught an export writing its temporary")
            return
        try:
            other = export(invoke, data)
            if fault := answered_path(other, logs):
                failures.append(f"frozen export: the other export answered {fault}")
            if fault := archive_fault(logs, files):
                failures.append(f"frozen export: the other export's archive: {fault}")
            if temporaries(logs) != [name]:
                failures.append(f"frozen export: temporaries {temporaries(logs)} while {name} was being written")
        finally:
            os.kill(frozen.pid, signal.SIGCONT)
        if fault := answered_path(frozen, logs):
            failures.append(f"frozen export: it answered {fault} once let go on")
        if fault := archive_fault(logs, files):
            failures.append(f"frozen export: its archive: {fault}")
        if temporaries(logs):
            failures.append(f"frozen export: temporaries {temporaries(logs)} left")


def killed_export(invoke, failures):
    with tempfile.TemporaryDirectory() as data:
        logs, files = log_folder(data, 24 << 20)
        killed, name = caught_writing(invoke, data, logs)
        if killed is None:
            failures.append("killed export: never caught an export writing its temporary")
            return
        killed.kill()
        killed.communicate()
        if temporaries(logs) != [name]:
            failures.append(f"killed export: temporaries {temporaries(logs)} after the kill, not [{name}]")
        if fault := answered_path(export(invoke, data), logs):
            failures.append(f"killed export: the next export answered {fault}")
        if fault := archive_fault(logs, files):
            failures.append(f"killed export: the next export's archive: {fault}")
        if temporaries(logs):
            failures.append(f"killed export: temporaries {temporaries(logs)} left after the next export")


def exports_in_pairs(invoke, failures):
    with tempfile.TemporaryDirectory() as data:
        logs, files = log_folder(data, 2 << 20)
        for pair in range(PAIRS):
            both = [export(invoke, data), export(invoke, data)]
            for process in both:
                if fault := answered_path(process, logs):
                    failures.append(f"pair {pair}: an export answered {fault}")
            if fault := archive_fault(logs, files):
                failures.append(f"pair {pair}: {fault}")
            if temporaries(logs):
                failures.append(f"pair {pair}: temporaries {temporaries(logs)} left")


def main():
    invoke = sys.argv[1]
    failures = []
    for check in (frozen_export, killed_export, exports_in_pairs):
        check(invoke, failures)
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
