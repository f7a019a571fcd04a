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

The pairs and the exports let go at once are made by a few processes that each export once per
round (korvel-invoke --each-line), not by a process per export: starting one is most of an
export's cost. Every wait has a limit against a hang only, and a hang is named as such.

usage: zip_logs_exports.py KORVEL_INVOKE
"""
import ctypes
import json
import os
import random
import re
import select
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
# The limit of each wait for an export, against a hang only: the largest takes a second alone,
# and ten to twenty times that beside ten times as many busy processes as processors.
HANG_LIMIT = 180


def export(invoke, data, stdin=subprocess.DEVNULL, each_line=False):
    """An export in a process of its own; with each_line, one per line written to its input. The
    process runs on glibc's own heap settings, named here so that korvel-invoke does not execute
    itself a second time to set a mix's (which an export has no use for)."""
    tunables = os.environ.get("GLIBC_TUNABLES", "")
    if "glibc.malloc." not in tunables:
        tunables = ":".join(filter(None, [tunables, "glibc.malloc.hugetlb=0"]))
    env = dict(os.environ, XDG_DATA_HOME=data, GLIBC_TUNABLES=tunables)
    return subprocess.Popen([invoke, *(["--each-line"] if each_line else []), "zip_logs"], stdin=stdin,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)


def answer_fault(line, logs):
    """What is wrong with an export's answer line (bytes; a text: why there is none), or None."""
    if isinstance(line, str):
        return line
    try:
        answer = json.loads(line) if line is not None else None
    except ValueError:
        answer = None
    if answer == {"answer": {"ok": os.path.join(logs, "logs.zip")}}:
        return None
    return f"{line!r}"


def ended(process, deadline=None):
    """Its status and all it printed once it has ended, or (None, ...) when it hangs past the
    deadline (by default the hang limit from now): then it is killed."""
    deadline = time.monotonic() + HANG_LIMIT if deadline is None else deadline
    try:
        out, _ = process.communicate(timeout=max(0, deadline - time.monotonic()))
        return process.returncode, out
    except subprocess.TimeoutExpired:
        process.kill()
        out, _ = process.communicate()
        return None, out


def answered_path(process, logs):
    """The export's answer, checked to be the archive's path."""
    status, out = ended(process)
    if status is None:
        return f"no end within {HANG_LIMIT} s (a hang), after {out[-300:]!r}"
    lines = out.splitlines()
    fault = answer_fault(lines[-1] if lines else None, logs)
    return f"status {status}, {fault}" if status != 0 or fault else None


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
    (None, what went wrong) when every attempt finished before it was seen or one hung."""
    for _ in range(CATCH_ATTEMPTS):
        process = export(invoke, data)
        deadline = time.monotonic() + HANG_LIMIT
        while process.poll() is None and time.monotonic() < deadline:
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
        if ended(process)[0] is None:
            return None, f"an export did not end within {HANG_LIMIT} s (a hang)"
    return None, "never caught an export writing its temporary"


def frozen_export(invoke, failures):
    with tempfile.TemporaryDirectory() as data:
        logs, files = log_folder(data, 8 << 20)
        frozen, name = caught_writing(invoke, data, logs)
        if frozen is None:
            failures.append(f"frozen export: {name}")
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
        logs, files = log_folder(data, 8 << 20)
        killed, name = caught_writing(invoke, data, logs)
        if killed is None:
            failures.append(f"killed export: {name}")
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


def reading_its_input(process):
    """Whether the export waits in its read of standard input, where it starts the command once
    a line comes. Where the system does not show a process's call, it is taken as waiting: the
    exports then start as close together as they are let go."""
    try:
        with open(f"/proc/{process.pid}/syscall") as call:
            return call.read().startswith("0 0x0 ")  # read(0, ...)
    except OSError:
        return True


class Exporters:
    """Processes that each export once per round: a round lets them all go together, once each
    waits in the read of its input, and takes each one's answer."""

    def __init__(self, invoke, data, count):
        self.processes = [export(invoke, data, stdin=subprocess.PIPE, each_line=True) for _ in range(count)]
        self.unread = {process.pid: b"" for process in self.processes}
        self.lost = False  # one of them hung or ended: no further round can be let go

    def let_go(self, before=lambda: None):
        """Lets every process go on its next export, as close together as one line to each takes;
        `before` runs once they all wait (or at the limit: they then start as they come)."""
        deadline = time.monotonic() + HANG_LIMIT
        while time.monotonic() < deadline and not all(map(reading_its_input, self.processes)):
            time.sleep(0.005)
        before()
        for process in self.processes:
            try:
                os.write(process.stdin.fileno(), b"\n")
            except BrokenPipeError:  # it ended: its answer says so
                pass

    def answers(self):
        """Each process's next line, or why none came."""
        deadline = time.monotonic() + HANG_LIMIT
        return [self._next_line(process, deadline) for process in self.processes]

    def _next_line(self, process, deadline):
        out = process.stdout.fileno()
        while b"\n" not in self.unread[process.pid]:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([out], [], [], left)[0]:
                self.lost = True
                return f"no answer within {HANG_LIMIT} s (a hang)"
            chunk = os.read(out, 1 << 16)
            if not chunk:
                self.lost = True
                return f"it ended without an answer, after {self.unread[process.pid][-300:]!r}"
            self.unread[process.pid] += chunk
        line, _, self.unread[process.pid] = self.unread[process.pid].partition(b"\n")
        return line

    def close(self):
        """Ends the processes: what is wrong with how they ended, or None. Every export answered ok
        gives status 0, and nothing is printed past the answers taken."""
        faults = []
        deadline = time.monotonic() + HANG_LIMIT
        for process in self.processes:
            status, out = ended(process, deadline)  # its input closed: its last export done, it ends
            left = (self.unread[process.pid] + out)[:300]
            if status is None:
                faults.append(f"no end within {HANG_LIMIT} s of its input's end (a hang), after {left!r}")
            elif status != 0 or left:
                faults.append(f"ended with status {status}, then {left!r}")
        return faults[0] if faults else None


def round_faults(answers, logs):
    """How many answers were not the archive's path, and the first."""
    faults = [fault for fault in (answer_fault(line, logs) for line in answers) if fault]
    return f"{len(faults)} exports answered {faults[0]}" if faults else None


def after_round(label, answers, logs, files):
    """What a round of exports got wrong: its answers, the archive, temporaries left."""
    left = temporaries(logs)
    faults = [round_faults(answers, logs), archive_fault(logs, files), left and f"temporaries {left} left"]
    return [f"{label}: {fault}" for fault in faults if fault]


def exports_in_pairs(invoke, failures):
    with tempfile.TemporaryDirectory() as data:
        logs, files = log_folder(data, 2 << 20)
        both = Exporters(invoke, data, 2)
        try:
            for pair in range(PAIRS):
                both.let_go()
                failures += after_round(f"pair {pair}", both.answers(), logs, files)
                if both.lost:
                    break
        finally:
            if fault := both.close():
                failures.append(f"pairs: an exporting process: {fault}")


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


def exports_at_once(invoke, failures):
    with tempfile.TemporaryDirectory() as data:
        logs, files = log_folder(data, 1000)
        events = FolderEvents(logs)
        exporters = Exporters(invoke, data, AT_ONCE)
        try:
            for number in range(AT_ONCE_ROUNDS):
                exporters.let_go(before=events.take)
                answers = exporters.answers()
                if early := let_go_before_renamed(events.take()):
                    failures.append(f"{AT_ONCE} at once, round {number}: {len(early)} temporaries let go before their rename, {early[0]} first")
                failures += after_round(f"{AT_ONCE} at once, round {number}", answers, logs, files)
                if exporters.lost:
                    break
        finally:
            if fault := exporters.close():
                failures.append(f"{AT_ONCE} at once: an exporting process: {fault}")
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
