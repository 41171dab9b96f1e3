"""With the real screen reader: one turn played by keyboard alone (roll, hold
two dice, roll, choose Chance, Set Score), and what the player hears after
each key. Orca writes every utterance to its debug file with a time stamp;
the file is a terminal here, so Orca writes it line by line as it speaks and
the test follows it live: each key waits until Orca has said what it should.
Usage: orca_test.py PATH/TO/ScriptedGame (under scripts/with-test-env)."""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty

import driver
from driver import check

# "15:08:26.558829 - SPEECH OUTPUT: 'Roll [2] push button.'{'established': False}"
UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d+) - SPEECH OUTPUT: '(.*)'\s*(\{[^{}]*\})?\s*$")

# A key echo ("r", "left shift") is not news, nor Orca's goodbye; everything else is.
ECHOES = {"r", "s", "1", "2", "space", "tab", "shift", "left shift", "screen reader off."}


def seconds_of_day():
    now = datetime.datetime.now()
    return now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6


# A user, PID and /proc namespace of the test's own, killed with its launcher.
ISOLATED = ["unshare", "--user", "--map-current-user", "--pid", "--fork", "--mount-proc", "--kill-child"]


class Orca:
    def __init__(self):
        check(shutil.which("orca"), "orca is not installed")
        # Orca will not start beside another Orca of the same user (the user's
        # own screen reader, or another suite's). In a PID namespace of its own
        # it sees none of them, and it dies with the namespace's launcher.
        check(shutil.which("unshare"), "unshare (util-linux) is missing")
        self.dir = tempfile.mkdtemp(prefix="pentaro-orca.")
        self.all = []   # every utterance, (seconds of day, text)
        self.news = []  # the same without key echoes
        self.lock = threading.Lock()
        # Python writes a file that is a terminal line by line, not in 8 KB blocks.
        # The test keeps its own end of the terminal open: reading fails once no one holds it.
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.err = open(os.path.join(self.dir, "orca.err"), "w")
        self.process = subprocess.Popen(ISOLATED + ["orca", f"--debug-file={os.ttyname(self.slave)}", "-u",
                                         os.path.join(self.dir, "prefs")],
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        deadline = time.monotonic() + 30
        while not any(t == "Screen reader on." for _, t in self.heard_all()):
            check(self.process.poll() is None, f"orca ended at start with {self.process.returncode}: " +
                  open(self.err.name).read()[-2000:])
            check(time.monotonic() < deadline, "orca did not start within 30 s (it never said 'Screen reader on.')")
            time.sleep(0.1)
        with self.lock:
            self.news.clear()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                m = UTTERANCE.match(line.decode("utf-8", "replace").rstrip("\r"))
                if m:
                    h, mi, s, micro, text = m.groups()[:5]
                    at = int(h) * 3600 + int(mi) * 60 + int(s) + int(micro) / 10 ** len(micro)
                    with self.lock:
                        self.all.append((at, text))
                        if text.strip().lower() not in ECHOES:
                            self.news.append((at, text))

    def heard_all(self):
        with self.lock:
            return list(self.all)

    def heard(self):
        with self.lock:
            return list(self.news)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:  # it may not end on SIGTERM
            self.process.kill()
            self.process.wait()
        os.close(self.slave)
        os.close(self.master)
        self.err.close()


# The window taking the keyboard: its title, then the first stop of the Tab round.
WINDOW_SHOWN = ["Pentaro frame.", "Die 5.", "blank."]

# Each key of the turn, what it should make Orca say, and how the test sees
# over the accessibility bus that the game has done its part.
FACES_AFTER_SECOND_ROLL = [2, 2, 2, 2, 6]
TURN = [
    ("R", ["r"], ["Roll [2] push button.", "Dice: 2, 2, 1, 2, 3."], "Roll [2]"),  # the dice, once, nothing else
    ("1", ["1"], ["Hold die 1 check box checked.", "shows 2."], "Hold die 1"),
    ("2", ["2"], ["Hold die 2 check box checked.", "shows 2."], "Hold die 2"),
    ("R again", ["r"], ["Roll [1] push button.", "Dice: 2, 2, 2, 2, 6."], "Roll [1]"),
] + [
    (f"Shift+Tab {n}", ["shift+Tab"], [f"Die {n}.", f"shows {FACES_AFTER_SECOND_ROLL[n - 1]}."], f"Die {n}")
    for n in range(1, 6)
] + [
    ("Shift+Tab to Chance", ["shift+Tab"], ["Chance check box not checked.", "would score 14."], "Chance"),
    ("Space", ["space"], ["checked"], None),
    ("S", ["s"], ["Roll [3] push button.", "Upper 0, Lower 14, Grand Total 14."], "Roll [3]"),
]


def test(executable):
    orca = Orca()
    game = None
    cursor = 0  # how much of what Orca said is accounted for

    def expect(label, wanted, pressed_at=None):
        nonlocal cursor
        driver.wait_until(f"Orca to say {wanted} after {label}; it said {orca.heard()[cursor:]}",
                          lambda: len(orca.heard()) >= cursor + len(wanted), timeout=20)
        got = orca.heard()[cursor:cursor + len(wanted)]
        check([t for _, t in got] == wanted, f"after {label} Orca said {[t for _, t in got]}, expected {wanted}")
        if pressed_at is not None:
            check(got[0][0] >= pressed_at, f"{got[0][1]!r} was heard before {label} was pressed")
        cursor += len(wanted)

    try:
        game = driver.Game(executable, ["22123", "00226"], force_accessibility=False)
        expect("the window took the keyboard", WINDOW_SHOWN)
        for label, keys, wanted, lands_on in TURN:
            if lands_on is None:
                def settled():
                    return game.cell("Chance score").name == "Chance score, 14"
            else:
                def settled(name=lands_on):
                    return game.focused() is not None and game.focused().name == name
            pressed_at = seconds_of_day()
            game.keys_then_settle(*keys, until=settled, what=f"the game after {label}")
            expect(label, wanted, pressed_at)
        driver.pump(1.0)
        extra = orca.heard()[cursor:]
        check(not extra, f"after the turn Orca also said {[t for _, t in extra]}")
    finally:
        orca.stop()  # before the game goes, so that its going is not heard
        if game:
            game.close()
    shutil.rmtree(orca.dir, ignore_errors=True)


if __name__ == "__main__":
    driver.run(test)
