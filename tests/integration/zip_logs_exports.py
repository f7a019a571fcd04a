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
- Many exports let go at once, in a few rounds: each export's clearing of the folder runs while
  the others create, lock, write and rename their temporaries, so one that held its temporary
  unlocked for a moment (before its lock, or before its rename) would find it removed. Every
  export answers the archive's path, the archive left is good, and no temporary is left. Beside
  that race, the folder's events show each export's order whatever the timing: no temporary is
  closed for the last time (its lock let go) while it still has its temporary name.

usage: zip_logs_exports.py KORVEL_INVOKE
"""
import ctypes
import json
import os
import random
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

TEMPORARY = re.compile(r"^\.logs\.zip\.[A-Za-z0-9]{6}$")
CATCH_ATTEMPTS = 20
PAIRS = 20
AT_ONCE = 50
AT_ONCE_ROUNDS = 6


def export(invoke, data, stdin=subprocess.DEVNULL):
    env = dict(os.environ, XDG_DATA_HOME=data)
    return subprocess.Popen([invoke, "zip_logs"], stdin=stdin, stdout=subprocess.PIPE,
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


IN_CLOSE_WRITE, IN_MOVED_FROM, IN_DELETE, IN_Q_OVERFLOW = 0x8, 0x40, 0x200, 0x4000


class FolderEvents:
    """The folder's inotify events since the watch began: (mask, name) in the order they
    happened. A file's last close is reported under the name it has then, so an archive renamed
    before its lock goes is closed as "logs.zip"."""

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.fsencode(folder),
                                                 IN_CLOSE_WRITE | IN_MOVED_FROM | IN_DELETE) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def close(self):
        os.close(self.fd)

    def take(self):
        data = b""
        while True:
            try:
                data += os.read(self.fd, 1 << 16)
            except BlockingIOError:
                break
        events, at = [], 0
        while at < len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, at)
            events.append((mask, data[at + 16:at + 16 + length].rstrip(b"\0").decode(errors="replace")))
            at += 16 + length
        return events


def let_go_before_renamed(events):
    """The temporaries that their writer closed while they still had their temporary name (or
    word that events were lost)."""
    gone, early = set(), []
    for mask, name in events:
        if mask & IN_Q_OVERFLOW:
            return ["(events lost: the queue overflowed)"]
        if TEMPORARY.match(name):
            if mask & (IN_MOVED_FROM | IN_DELETE):
                gone.add(name)
            elif mask & IN_CLOSE_WRITE and name not in gone:
                early.append(name)
    return early


def reading_its_input(process):
    """Whether the export waits in its read of standard input, where it starts the command once
    the input ends. Where the system does not show a process's call, it is taken as waiting:
    the exports then start as close together as they were started."""
    try:
        with open(f"/proc/{process.pid}/syscall") as call:
            return call.read().startswith("0 0x0 ")  # read(0, ...)
    except OSError:
        return True


def exports_at_once(invoke, failures):
    with tempfile.TemporaryDirectory() as data:
        logs, files = log_folder(data, 1000)
        events = FolderEvents(logs)
        try:
            for number in range(AT_ONCE_ROUNDS):
                # The exports read their (empty) arguments from one pipe: closing its only writer
                # lets them all go at the same moment, past their start-up.
                gate, release = os.pipe()
                try:
                    exports = [export(invoke, data, stdin=gate) for _ in range(AT_ONCE)]
                finally:
                    os.close(gate)
                deadline = time.monotonic() + 30
                while time.monotonic() < deadline and not all(map(reading_its_input, exports)):
                    time.sleep(0.005)
                events.take()
                os.close(release)
                answers = [answered_path(process, logs) for process in exports]
                if early := let_go_before_renamed(events.take()):
                    failures.append(f"{AT_ONCE} at once, round {number}: {len(early)} temporaries let go before their rename, {early[0]} first")
                if faults := [fault for fault in answers if fault]:
                    failures.append(f"{AT_ONCE} at once, round {number}: {len(faults)} exports answered {faults[0]}")
                if fault := archive_fault(logs, files):
                    failures.append(f"{AT_ONCE} at once, round {number}: {fault}")
                if temporaries(logs):
                    failures.append(f"{AT_ONCE} at once, round {number}: temporaries {temporaries(logs)} left")
        finally:
            events.close()


def main():
    invoke = sys.argv[1]
    failures = []
    for check in (frozen_export, killed_export, exports_in_pairs, exports_at_once):
        check(invoke, failures)
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
