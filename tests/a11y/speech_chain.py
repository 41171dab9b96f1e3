"""Whether the screen reader's own speech chain held during a test: the speech
server of the test desktop (scripts/with-test-env names it in
PENTARO_TEST_SPEECHD_PID and keeps its logs in PENTARO_TEST_SPEECHD_LOGS), its
output modules, and Orca's connection to it. When that chain breaks, Orca
stalls and the game seems silent; a test failure then says so, so that it is
not taken for the game's.

watched(test) wraps a test(executable): before it, the speech server must
speak; after a failure, what broke meanwhile is added to the failure's message."""

import os
import re
import threading
import time

from driver import TestFailure

# What the speech server and Orca log when the chain breaks.
TROUBLE = re.compile(r"died|crash|segfault|signal|abort|error|connection lost|failed to connect|can't|cannot",
                     re.IGNORECASE)

# Orca's own word that it lost its speech server (its utterances are not matched).
ORCA_LOST = re.compile(r"SPEECH DISPATCHER: Connection lost|Speech Dispatcher service failed|speechd\.client\.\w*Error")


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except OSError:
        return False


def _children(pid):
    """The processes the speech server started (its output modules): {pid: name}."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                name, rest = stat.read().split(" (", 1)[1].rsplit(")", 1)
        except OSError:
            continue
        if int(rest.split()[1]) == pid:
            found[int(entry)] = name
    return found


def _kernel_log():
    """The kernel's lines about the speech chain's programs ("segfault ... in spd_pulse.so"), where readable."""
    lines = []
    try:
        fd = os.open("/dev/kmsg", os.O_RDONLY | os.O_NONBLOCK)
    except OSError:
        return lines
    try:
        while True:
            try:
                record = os.read(fd, 8192)  # one record a read
            except BlockingIOError:
                break
            except OSError:  # a record overwritten meanwhile: read on
                continue
            if not record:
                break
            text = record.decode("utf-8", "replace").split(";", 1)[-1].strip()
            if re.search(r"speech-dispatch|sd_[\w-]+|spd_\w+\.so|orca", text):
                lines.append(text)
    finally:
        os.close(fd)
    return lines


def _troubled_lines(path, offset=0, trouble=TROUBLE, limit=6):
    """The lines of a log from offset on that tell of trouble, each once."""
    try:
        with open(path, "rb") as log:
            log.seek(offset)
            lines = log.read().decode("utf-8", "replace").splitlines()
    except OSError:
        return []
    found = []
    for line in lines:
        line = line.strip()
        if trouble.search(line) and line not in found:
            found.append(line)
    return found[:limit]


def _sizes(folder):
    try:
        return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)}
    except OSError:
        return {}


class Chain:
    def __init__(self):
        pid = os.environ.get("PENTARO_TEST_SPEECHD_PID")
        self.pid = int(pid) if pid else None
        self.logs = os.environ.get("PENTARO_TEST_SPEECHD_LOGS")
        self.a11y_logs = os.environ.get("PENTARO_A11Y_LOGS", os.getcwd())
        self.kept_before = set(self._kept())
        self.kernel_before = set(_kernel_log())
        self.modules = {}
        self.log_sizes = {}

    def _kept(self):
        try:
            return [d for d in os.listdir(self.a11y_logs) if d.startswith("orca_test.")]
        except OSError:
            return []

    def speaks(self, timeout):
        """None when the speech server takes a text and finishes speaking it within
        timeout seconds; otherwise what went wrong."""
        if self.pid is None:
            return "the test desktop started no speech server (speech-dispatcher missing?)"
        import speechd

        deadline = time.monotonic() + timeout
        client = None
        while client is None:
            try:
                # Never one of its own: the test desktop's server is the one to judge.
                client = speechd.SSIPClient("pentaro-test", component="speech-chain", autospawn=False)
            except Exception as error:
                if not _alive(self.pid):
                    return f"the speech server (speech-dispatcher, pid {self.pid}) is gone"
                if time.monotonic() > deadline:
                    return f"the speech server (pid {self.pid}) takes no connection: {error}"
                time.sleep(0.1)
        try:
            done = threading.Event()
            client.set_priority(speechd.Priority.MESSAGE)
            client.speak("ready", callback=lambda _: done.set(),
                         event_types=(speechd.CallbackType.END, speechd.CallbackType.CANCEL))
            if not done.wait(max(0.0, deadline - time.monotonic())):
                return (f"the speech server (pid {self.pid}) took a text but did not speak it "
                        f"within {timeout:.0f} s (its output module may be stuck or gone)")
        except Exception as error:
            return f"the speech server (pid {self.pid}) failed to speak: {error!r}"
        finally:
            client.close()
        return None

    def start(self, timeout=60.0):
        trouble = self.speaks(timeout)
        if trouble:
            raise TestFailure("the screen reader's speech chain does not work before the test begins: " + trouble)
        self.modules = _children(self.pid)
        self.log_sizes = _sizes(self.logs) if self.logs else {}  # what it said while starting is not news

    def broken(self):
        """What broke in the chain since start(), or None."""
        seen = []
        if not _alive(self.pid):
            seen.append(f"the speech server (speech-dispatcher, pid {self.pid}) is gone")
        else:
            now = _children(self.pid)
            gone = [f"{name} (pid {pid})" for pid, name in self.modules.items() if pid not in now]
            if gone:
                seen.append("its output module(s) ended: " + ", ".join(gone))
            trouble = self.speaks(20.0)
            if trouble:
                seen.append(trouble)
        # Orca may have lost its server while the server lives on.
        for kept in sorted(set(self._kept()) - self.kept_before):
            for line in _troubled_lines(os.path.join(self.a11y_logs, kept, "orca-debug.log"), trouble=ORCA_LOST):
                seen.append(f"Orca ({kept}): {line}")
        if not seen:
            return None
        for line in sorted(set(_kernel_log()) - self.kernel_before):
            seen.append("kernel: " + line)
        if self.logs and os.path.isdir(self.logs):
            for name in sorted(os.listdir(self.logs)):
                for line in _troubled_lines(os.path.join(self.logs, name), self.log_sizes.get(name, 0)):
                    seen.append(f"{name}: {line}")
        return "\n  ".join(seen)


def watched(test):
    """test(executable), with the speech chain checked before it and judged after a failure."""

    def run(executable):
        chain = Chain()
        chain.start()
        try:
            test(executable)
        except TestFailure as failure:
            trouble = chain.broken()
            if trouble is None:
                raise
            raise TestFailure(f"{failure}\nThe screen reader's own speech chain broke meanwhile, which leaves "
                              f"Orca silent whatever the game does:\n  {trouble}") from None

    return run
