"""With the real screen reader: one turn played by keyboard alone (roll, hold
two dice, roll, choose Chance, Set Score), and what the player hears after
each key. Orca writes every utterance to its debug file with a time stamp;
the utterances are matched to the keys by those stamps.
Usage: orca_test.py PATH/TO/ScriptedGame (under scripts/with-test-env)."""

import datetime
import os
import re
import shutil
import subprocess
import tempfile
import time

import driver
from driver import check

# "15:08:26.558829 - SPEECH OUTPUT: 'Roll [2] push button.'{'established': False}"
UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d+) - SPEECH OUTPUT: '(.*)'\s*(\{[^{}]*\})?\s*$")


def seconds_of_day(t=None):
    now = datetime.datetime.fromtimestamp(time.time() if t is None else t)
    return now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6


def utterances(log_path):
    said = []
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            m = UTTERANCE.match(line)
            if m:
                h, mi, s, micro, text = m.groups()[:5]
                said.append((int(h) * 3600 + int(mi) * 60 + int(s) + int(micro) / 10 ** len(micro), text))
    return said


class Orca:
    def __init__(self):
        check(shutil.which("orca"), "orca is not installed")
        self.dir = tempfile.mkdtemp(prefix="pentaro-orca.")
        self.log = os.path.join(self.dir, "orca.log")
        self.process = subprocess.Popen(["orca", f"--debug-file={self.log}", "-u", os.path.join(self.dir, "prefs")],
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.dir, "orca.err"), "w"))
        # Up once it has said so; the file fills with a delay.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            check(self.process.poll() is None, f"orca ended at start with {self.process.returncode}: " +
                  open(os.path.join(self.dir, "orca.err")).read()[-2000:])
            if os.path.exists(self.log) and any("Screen reader on" in t for _, t in utterances(self.log)):
                return
            time.sleep(0.2)
        raise driver.TestFailure("orca did not start within 30 s (no 'Screen reader on.' in its debug file)")

    def stop(self):
        """Orca may not end on SIGTERM: kill it (after waiting for its file to fill)."""
        self.process.kill()
        self.process.wait()
        return utterances(self.log)


# A key echo ("r", "left shift") is not news; everything else is.
ECHOES = {"r", "s", "1", "2", "space", "tab", "shift", "left shift"}

# Each key of the turn, what it should make Orca say, and how the test sees
# over the accessibility bus that the game has done its part.
DIE_FACES_AFTER_SECOND_ROLL = [2, 2, 2, 2, 6]
TURN = [
    ("R", ["r"], ["Roll [2] push button.", "Dice: 2, 2, 1, 2, 3."], "Roll [2]"),  # the dice, once, nothing else
    ("1", ["1"], ["Hold die 1 check box checked.", "shows 2."], "Hold die 1"),
    ("2", ["2"], ["Hold die 2 check box checked.", "shows 2."], "Hold die 2"),
    ("R again", ["r"], ["Roll [1] push button.", "Dice: 2, 2, 2, 2, 6."], "Roll [1]"),
] + [
    (f"Shift+Tab {n}", ["shift+Tab"], [f"Die {n}.", f"shows {DIE_FACES_AFTER_SECOND_ROLL[n - 1]}."], f"Die {n}")
    for n in range(1, 6)
] + [
    ("Shift+Tab to Chance", ["shift+Tab"], ["Chance check box not checked.", "would score 14."], "Chance"),
    ("Space", ["space"], ["checked"], None),
    ("S", ["s"], ["Roll [3] push button.", "Upper 0, Lower 14, Grand Total 14."], "Roll [3]"),
]


def test(executable):
    orca = Orca()
    game = None
    pressed = []  # seconds of day at each key of TURN
    try:
        game = driver.Game(executable, ["22123", "00226"], force_accessibility=False)
        driver.pump(1.0)  # the window's own announcement goes first

        for label, keys, _, lands_on in TURN:
            if lands_on is None:
                def settled():
                    return game.cell("Chance score").name == "Chance score, 14"
            else:
                def settled(name=lands_on):
                    return game.focused() is not None and game.focused().name == name
            pressed.append(seconds_of_day())
            game.keys_then_settle(*keys, until=settled, what=f"the game after {label}")
    finally:
        time.sleep(2)  # Orca writes its file late
        if game:
            game.close()
        said = orca.stop()

    # Orca may lag behind the keys, so what was heard is checked as one
    # sequence, from the echo of the first key on, and each key's first
    # utterance must come after that key.
    first_echo = next((i for i, (at, t) in enumerate(said) if at >= pressed[0] and t.strip() == "r"), None)
    check(first_echo is not None, "Orca never echoed the first key: " + repr([t for _, t in said]))
    news = [(at, t) for at, t in said[first_echo:] if t.strip().lower() not in ECHOES]
    expected = [u for _, _, utterances_of_key, _ in TURN for u in utterances_of_key]
    heard_texts = [t for _, t in news]
    check(heard_texts == expected, "what was heard differs from the turn's:\n  heard    " + repr(heard_texts) +
          "\n  expected " + repr(expected))
    at = 0
    for (label, _, utterances_of_key, _), when in zip(TURN, pressed):
        check(news[at][0] >= when, f"{news[at][1]!r} was heard before {label} was pressed")
        at += len(utterances_of_key)
    shutil.rmtree(orca.dir, ignore_errors=True)


if __name__ == "__main__":
    driver.run(test)
