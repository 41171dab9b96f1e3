"""With the real screen reader: whole games played by keyboard alone on known
dice, and what the player hears after each key. The game reaches the bonus:
Pentaro scored, the bonus coming to the sheet, a press on it that pays and
one that would not, five of a kind on the third roll, the upper bonus, the
bonus turns at the end. Orca writes every utterance to its debug file with a
time stamp; the file is a terminal here, so Orca writes it line by line as it
speaks and the test follows it live: each key waits until Orca has said what
it should, and what it says must be exactly that.
Usage: orca_test.py PATH/TO/ScriptedGame (under scripts/with-test-env).
PENTARO_ORCA_GAMES (default 1) games are played in one window, one after the other;
PENTARO_ORCA_KEEP=1 keeps Orca's debug output after a pass too (a failure always keeps
it, in PENTARO_A11Y_LOGS, by default the current folder)."""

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
from collections import Counter

import driver
import speech_chain
from driver import check
from gi.repository import Atspi
from pyatspi import ROLE_CHECK_BOX, ROLE_FRAME, ROLE_PUSH_BUTTON

# "15:08:26.558829 - SPEECH OUTPUT: 'Roll [2] push button.'{'established': False}" (Orca 43);
# Orca 48 adds a voice whose dictionary holds another: "... {'established': False, 'family': {...}}".
UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d+) - SPEECH OUTPUT: '(.*?)'\s*(\{.*\})?\s*$")


def words(text):
    """What the player hears, without the punctuation, which Orca's versions put differently
    ("Pentaro frame." or "Pentaro frame")."""
    return re.findall(r"\w+(?:'\w+)*", text)



def spoken_role(role):
    """The role's name as Orca speaks it, which is AT-SPI's: its versions name a
    role differently ("push button" in 2.46, "button" in 2.56)."""
    return getattr(Atspi, "role_get_localized_name", Atspi.role_get_name)(role)


PUSH_BUTTON, CHECK_BOX, FRAME = (spoken_role(r) for r in (ROLE_PUSH_BUTTON, ROLE_CHECK_BOX, ROLE_FRAME))

# Orca's own event queue, as its debug output tells it: what comes in, what it
# takes up, and what it drops when flooded ("12 events pruned. New size: 3").
QUEUED = re.compile(r" - EVENT MANAGER: Queueing ")
DEQUEUED = re.compile(r" - EVENT MANAGER: Dequeued ")
PRUNED = re.compile(r" - EVENT MANAGER: \d+ events pruned\. New size: (\d+)")
# Orca 48 keeps what it said of a control for up to 2 s, until a thread of its
# own empties its cache; a step that must catch a kept text waits for that,
# where Orca says when it does.
CACHE_EMPTIED = re.compile(r" - GENERATOR: Clearing cache")

# A key echo ("r", "left shift") is not news, nor Orca's goodbye; everything else is.
ECHOES = {"r", "s", "1", "2", "3", "4", "5", "space", "tab", "shift", "left shift", "home", "end", "up", "down",
          "left", "right", "screen reader off"}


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
        # Its debug output outlives the test desktop (whose TMPDIR goes with it):
        # a red run leaves it in PENTARO_A11Y_LOGS, the build's test folder.
        logs = os.environ.get("PENTARO_A11Y_LOGS", os.getcwd())
        os.makedirs(logs, exist_ok=True)
        self.dir = tempfile.mkdtemp(prefix="orca_test.", dir=logs)
        self.all = []   # every utterance, (seconds of day, text)
        self.news = []  # the same without key echoes
        self.waiting = 0  # events in Orca's queue, not yet taken up
        self.emptied = 0  # how often Orca has emptied its cache of what it said
        self.lock = threading.Lock()
        # Orca's whole debug output, kept for a failure's post-mortem.
        self.log = open(os.path.join(self.dir, "orca-debug.log"), "wb")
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
        while not any(words(t) == ["Screen", "reader", "on"] for _, t in self.heard_all()):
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
            self.log.write(chunk)
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                text = line.decode("utf-8", "replace").rstrip("\r")
                self._follow_queue(text)
                m = UTTERANCE.match(text)
                if m:
                    h, mi, s, micro, text = m.groups()[:5]
                    at = int(h) * 3600 + int(mi) * 60 + int(s) + int(micro) / 10 ** len(micro)
                    with self.lock:
                        self.all.append((at, text))
                        if " ".join(words(text)).lower() not in ECHOES:
                            self.news.append((at, text))

    def _follow_queue(self, line):
        with self.lock:
            if QUEUED.search(line):
                self.waiting += 1
            elif DEQUEUED.search(line):
                self.waiting = max(0, self.waiting - 1)
            elif m := PRUNED.search(line):
                self.waiting = int(m.group(1))
            elif CACHE_EMPTIED.search(line):
                self.emptied += 1

    def caught_up(self):
        """Orca has taken up every event the game sent it: a key pressed now is
        handled after all that, as a player's key is once the speech is over."""
        with self.lock:
            return self.waiting == 0

    def cache_emptied(self):
        with self.lock:
            return self.emptied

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
        self.reader.join(timeout=5)
        self.log.close()
        self.err.close()


# --- what the player should hear, worked out here and not asked of the game

CAPTIONS = ["1's", "2's", "3's", "4's", "5's", "6's", "3 of a kind", "4 of a kind", "Full house",
            "Small Straight", "Large Straight", "Pentaro", "Chance"]
ONES, TWOS, THREES, FOURS, FIVES, SIXES, THREE_K, FOUR_K, FULL_HOUSE, SMALL, LARGE, PENTARO, CHANCE = range(13)


def score(dice, row):
    counts = Counter(dice)
    most = max(counts.values())
    faces = set(dice)
    if row <= SIXES:
        return (row + 1) * counts[row + 1]
    return {
        THREE_K: sum(dice) if most >= 3 else 0,
        FOUR_K: sum(dice) if most >= 4 else 0,
        FULL_HOUSE: 25 if sorted(counts.values()) == [2, 3] else 0,
        SMALL: 30 if any(run <= faces for run in ({1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6})) else 0,
        LARGE: 40 if faces in ({1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}) else 0,
        PENTARO: 50 if most == 5 else 0,
        CHANCE: sum(dice),
    }[row]


def dice_text(dice):
    return "Dice: " + ", ".join(str(d) for d in dice)


KEYS_HELP = ("Keys: R rolls, 1 to 5 hold a die, Home and End go to the first and last open row of the score sheet, "
             "the arrow keys move over it, Space chooses, S sets the score.")
BONUS_ON_SHEET = "Bonus Pentaro is on the sheet now: each further five of a kind can be scored there, on top of Pentaro"
BONUS_TURN = ("Bonus turn: every row is scored, only Bonus Pentaro is left. A five of a kind scores there again; "
              "Set Score without one ends the game")


def told(news):
    """News the game tells as it happens, the focus not moving: an announcement where its
    toolkit has them (Qt 6.8 on), else a notification in the window's status line, which
    Orca says without naming its role."""
    return lambda announced: news + "."


class AnyOrder(list):
    """Utterances Orca may say in either order: news told just before the focus moves.
    Orca 48 takes a focus event up ahead of an announcement that came before it; Orca 43
    says them as they came."""


def toggled(state, says):
    """What a row or the bonus pressed by Space says: the news, then its new state."""
    return [told(says), f"{state}."]


class Script:
    """One game as a list of steps: (label, X key names, what Orca says), and
    the faces of each roll in order, for the game's random seam."""

    def __init__(self):
        self.steps = []
        self.rolls = []
        self.dice = None
        self.held = set()
        self.rolls_left = 3
        self.focus = "die 5"  # where the focus rests: "die 5", "Roll", a hold toggle or the sheet
        self.row = None  # the row of the sheet the focus is on, if it is on one

    def step(self, label, key, heard, fresh=False):
        """fresh: pressed just after Orca has emptied its cache of what it said, so that
        what it says then is kept as long as it can be."""
        self.steps.append((label, key, heard, fresh))

    def roll(self, faces):
        """R; the dice not held end on faces (a string of five digits, a held die's digit unused).
        The focus stays. Where the toolkit sends a changed name's text (Qt 6.8 on), Orca says
        Roll's new caption when Roll has the focus, as the dice start, and a row's new name
        when a row has the focus, as the dice stop: before the dice, so that saying it does
        not cut them."""
        before = self.dice
        self.rolls.append(faces)
        self.dice = [self.dice[k] if k + 1 in self.held else int(faces[k]) for k in range(5)]
        self.rolls_left -= 1
        caption = (f"Roll [{self.rolls_left}]" if self.rolls_left else "Score") + f" {PUSH_BUTTON}."
        renamed = self.row_said(self.row) if self.row is not None else None
        heard = lambda in_place, focus=self.focus, dice=dice_text(self.dice): (
            ([caption] if in_place and focus == "Roll" else []) + ([renamed] if in_place and renamed else [])
            + [told(dice)])
        if self.rolls_left:
            self.step(f"R to {self.dice}", "r", heard)
        return heard

    def third_roll_on(self, faces, name, says):
        """The third R: the dice are told, then Roll shuts and the focus lands on a choice."""
        heard = self.roll(faces)
        self.step(f"the third R to {self.dice}", "r",
                  lambda in_place: AnyOrder(heard(in_place) + [f"{name} {CHECK_BOX} not checked.", f"{says}."]))
        self.focus = "sheet"

    def row_said(self, row):
        """A row as the focus comes to it: its name, which carries its score, then its role and state."""
        return f"{CAPTIONS[row]}, would score {score(self.dice, row)} {CHECK_BOX} not checked."

    def hold(self, k):
        self.held.add(k)
        self.focus = f"hold {k}"
        self.row = None
        self.step(f"hold {k}", str(k), [f"Hold die {k} {CHECK_BOX} checked.", f"shows {self.dice[k - 1]}."])

    def to_row(self, key, row, fresh=False):
        self.focus = "sheet"
        self.row = row
        self.step(f"{key} to {CAPTIONS[row]}", key, [self.row_said(row)], fresh)

    def to_bonus(self, key, says):
        self.focus = "sheet"
        self.row = None
        self.step(f"{key} to the bonus", key, [f"Bonus Pentaro {CHECK_BOX} not checked.", says + "."])

    def choose(self, name, says):
        """Space: the choice's state, then what it now holds."""
        self.row = None  # no roll follows a choice here
        self.step(f"Space on {name}", "space", toggled("checked", says))

    def withdraw(self, name, says):
        self.step(f"Space again on {name}", "space", toggled("not checked", says))

    def set_score(self, upper, lower, news=()):
        self.held.clear()
        self.focus = "Roll"
        self.row = None
        self.rolls_left = 3
        said = ". ".join([f"Upper {upper}, Lower {lower}, Grand Total {upper + lower}", *news])
        # The totals are told, then the chosen row shuts and the focus goes to Roll.
        self.step("S", "s", AnyOrder([told(said), f"Roll [3] {PUSH_BUTTON}."]))


def whole_game():
    g = Script()
    # Pentaro: the bonus comes to the sheet, between Pentaro and Chance. The arrows walk the right column.
    g.roll("55555")
    g.to_row("End", CHANCE)
    g.to_row("Up", PENTARO)
    g.choose("Pentaro", "tentative 50")
    g.set_score(0, 50, [BONUS_ON_SHEET])
    # Five of a kind again: the bonus pays, and the turn fills no row.
    g.roll("66666")
    g.to_row("End", CHANCE)
    g.to_bonus("Up", "adds 100: Pentaro 150")
    g.choose("Bonus Pentaro", "tentative, adds 100: Pentaro 150")
    g.set_score(0, 150)
    # No five of a kind: the bonus would pay nothing and use itself up; taken back, 1's instead.
    g.roll("11112")
    g.to_row("End", CHANCE)
    nothing = "no five of a kind: adds nothing, and Set Score then uses the bonus up and fills no row"
    g.to_bonus("Up", nothing)
    g.choose("Bonus Pentaro", "tentative, adds nothing: Set Score uses the bonus up and fills no row")
    g.withdraw("Bonus Pentaro", nothing)
    g.to_row("Home", ONES)
    g.choose("1's", "tentative 4")
    g.set_score(4, 150)
    # Three rolls from Roll itself; five of a kind on the third lands on the bonus that pays.
    g.roll("22134")
    g.roll("63625")
    g.third_roll_on("44444", "Bonus Pentaro", "adds 100: Pentaro 250")
    g.choose("Bonus Pentaro", "tentative, adds 100: Pentaro 250")
    g.set_score(4, 250)
    # The typical turn: two dice held, a second roll. Chance, heard and left, then
    # heard again soon after the roll, says its new score, not the one it had.
    g.roll("22123")
    g.to_row("End", CHANCE, fresh=True)
    g.hold(1)
    g.roll("02226")
    g.to_row("End", CHANCE)
    g.hold(2)
    g.to_row("Home", TWOS)
    g.choose("2's", "tentative 8")
    g.set_score(12, 250)
    # The rest of the upper section, four of each: the upper bonus on the last.
    upper = 12
    for row, faces in ((THREES, "33331"), (FOURS, "44441"), (FIVES, "55551"), (SIXES, "66662")):
        g.roll(faces)
        g.to_row("Home", row)
        upper += score(g.dice, row)
        g.choose(CAPTIONS[row], f"tentative {score(g.dice, row)}")
        if row == SIXES:
            g.set_score(upper + 35, 250, ["Upper bonus 35 earned"])
        else:
            g.set_score(upper, 250)
    upper += 35
    # The lower section from its end; the last row begins the bonus turns.
    lower = 250
    for row, faces in ((CHANCE, "65431"), (LARGE, "12345"), (SMALL, "12346"), (FULL_HOUSE, "22333"),
                       (FOUR_K, "55552"), (THREE_K, "66612")):
        g.roll(faces)
        g.to_row("End", row)
        if row == CHANCE:  # R on a row: its new score, then the dice
            g.roll("65432")
        lower += score(g.dice, row)
        g.choose(CAPTIONS[row], f"tentative {score(g.dice, row)}")
        g.set_score(upper, lower, [BONUS_TURN] if row == THREE_K else [])
    # A bonus turn that pays: Home finds the bonus, the only thing open.
    g.roll("33333")
    g.to_bonus("Home", "adds 100: Pentaro 350")
    g.choose("Bonus Pentaro", "tentative, adds 100: Pentaro 350")
    lower += 100
    g.set_score(upper, lower, [BONUS_TURN])
    # One that does not: the third roll lands on the bonus, which says a Set Score ends the game.
    g.roll("12356")
    g.roll("12456")
    g.third_roll_on("11235", "Bonus Pentaro",
                    "no five of a kind: adds nothing, and Set Score then uses the bonus up and ends the game")
    g.choose("Bonus Pentaro", "tentative, adds nothing: Set Score uses the bonus up and ends the game")
    # Game over (the boxes answer at once), and the next game starts on Roll.
    g.step("S, the game's last", "s", AnyOrder([told("Upper 0, Lower 0, Grand Total 0"), f"Roll [3] {PUSH_BUTTON}."]))
    return g


# The window taking the keyboard: its title, then the first stop of the Tab
# round, which says how to play.
WINDOW_SHOWN = [f"Pentaro {FRAME}.", "Die 5.", "blank. " + KEYS_HELP]


def test(executable):
    games = int(os.environ.get("PENTARO_ORCA_GAMES", "1"))
    script = whole_game()
    orca = Orca()
    game = None
    cursor = 0  # how much of what Orca said is accounted for
    latencies = []  # key to first word, for the report
    passed = False

    def expect(label, wanted, pressed_at=None):
        nonlocal cursor
        try:
            driver.wait_until("Orca", lambda: len(orca.heard()) >= cursor + len(wanted), timeout=20)
        except driver.TestFailure:
            raise driver.TestFailure(f"Orca did not say {wanted} after {label}; it said "
                                     f"{[t for _, t in orca.heard()[cursor:]]}") from None
        got = orca.heard()[cursor:cursor + len(wanted)]
        said, meant = [words(t) for _, t in got], [words(w) for w in wanted]
        if isinstance(wanted, AnyOrder):
            said, meant = sorted(said), sorted(meant)
        check(said == meant, f"after {label} Orca said {[t for _, t in got]}, expected {list(wanted)}")
        if pressed_at is not None:
            check(got[0][0] >= pressed_at, f"{got[0][1]!r} was heard before {label} was pressed")
            latencies.append(got[0][0] - pressed_at)
        cursor += len(wanted)

    try:
        game = driver.Game(executable, script.rolls * games, force_accessibility=False, play_again=True)
        expect("the window took the keyboard", WINDOW_SHOWN)
        for n in range(1, games + 1):
            for label, key, wanted, fresh in script.steps:
                in_place = game.qt_version >= (6, 8)
                if callable(wanted):
                    wanted = wanted(in_place)
                wanted = type(wanted)(w(in_place) if callable(w) else w for w in wanted)
                # Orca says the news first and takes up the rest of what the
                # window sent after it; the next key waits until it has.
                driver.wait_until("Orca to take up every event of the last key", orca.caught_up, timeout=20)
                if fresh and orca.cache_emptied():
                    emptied = orca.cache_emptied()
                    driver.wait_until("Orca to empty its cache", lambda: orca.cache_emptied() > emptied, timeout=5)
                pressed_at = seconds_of_day()
                game.keys(key)
                expect(f"{label} (game {n})", wanted, pressed_at)
        driver.pump(1.0)
        extra = orca.heard()[cursor:]
        check(not extra, f"after the last game Orca also said {[t for _, t in extra]}")
        rolls = sum(1 for _, key, _, _ in script.steps if key == "r") * games
        print(f"{games} game(s), {len(script.steps) * games} keys, {rolls} rolls, every roll heard; "
              f"key to speech {min(latencies):.2f} to {max(latencies):.2f} s, "
              f"{sum(latencies) / len(latencies):.2f} s on average")
        passed = True
    finally:
        orca.stop()  # before the game goes, so that its going is not heard
        if game:
            game.close()
        if passed and not os.environ.get("PENTARO_ORCA_KEEP"):
            shutil.rmtree(orca.dir, ignore_errors=True)
        else:
            print(f"Orca's debug output is kept in {orca.log.name}", file=sys.stderr)


if __name__ == "__main__":
    driver.run(speech_chain.watched(test))
