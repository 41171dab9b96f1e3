"""The time from a key to its news in what the real screen reader says: the dice after
R, "would score N" after End to a row, "tentative N" after Space, the totals after
Set Score. Two figures a press: when the news reaches the screen reader's speech
(its debug output's SPEECH OUTPUT line) and when the speech server begins to sound
it (sitecustomize.py in speech/ notes that inside the screen reader). Whole games on
known dice, two rolls a turn, each key once the screen reader has taken up the last.
Usage: speech_bench.py PATH/TO/ScriptedGame [TURNS] (under scripts/with-test-env).
Prints one line a kind of key: how many presses, then median / maximum of each figure
in ms, how many sound starts were seen, and how many of the news were cut before they
were over (by something the game sent after them: the next key waits until the speech
is over). PENTARO_SPEECH_DUMP=1 adds every key, utterance and sound start and end.
Under scripts/with-test-env with PENTARO_TEST_SPEECH_OUTPUT=sink the speech plays at a
listener's speed into the test desktop's null sink; without it, it is taken at once."""

import os
import re
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "a11y"))

import driver  # noqa: E402
import orca_test  # noqa: E402
from orca_test import words  # noqa: E402

# Never five of a kind (End would then find the bonus), never a third roll.
FIRST = ["12346", "23456", "11234", "33456", "12256", "44561", "22335", "65432", "13456", "55612", "26643",
         "31245", "64412"]
SECOND = ["61234", "12345", "65521", "23356", "44123", "11236", "56621", "34561", "22461", "13356", "45623",
          "66123", "21354"]


def notes(path):
    """What the speech server did, as sitecustomize.py noted it: (seconds of day, kind, text)."""
    with open(path) as f:
        for line in f:
            at, kind, text = line.rstrip("\n").split("\t", 2)
            yield float(at), kind, text


def noted(path, what="begin"):
    """Those of one kind, (seconds of day, text); what ending in ":" takes every word mark
    that begins so: Orca 43 marks a word with what follows it ("13:18", "Dice:")."""
    return [(at, text) for at, kind, text in notes(path)
            if kind == what or (what.endswith(":") and kind.startswith(what))]


def news_begins(path, text, begun_at, first):
    """When the news's first word began to sound inside the message text that began at
    begun_at: the word's mark (the screen reader marks each word by its place in the
    text), or the message's own start where the news opens it."""
    found = re.search(r"\b" + re.escape(first) + r"\b", text)
    if not found or found.start() == 0 or not text[:found.start()].strip(" .,:"):
        return begun_at
    return next((at for at, said in noted(path, f"mark {found.start()}:") if at >= begun_at and said == text), None)


def main():
    executable = sys.argv[1]
    turns = int(sys.argv[2]) if len(sys.argv) > 2 else 26
    driver.require_environment()
    scratch = tempfile.mkdtemp(prefix="speech_bench.")
    begun = os.path.join(scratch, "begins.txt")
    open(begun, "w").close()
    os.environ.setdefault("PENTARO_A11Y_LOGS", scratch)  # the screen reader's debug output
    os.environ["PYTHONPATH"] = os.path.join(HERE, "speech") + os.pathsep + os.environ.get("PYTHONPATH", "")
    os.environ["PENTARO_SPEECH_BEGINS"] = begun
    rolls = [(FIRST[t % 13], SECOND[t % 13]) for t in range(turns)]
    orca = orca_test.Orca()
    game = None
    figures = {}  # kind: [(to speech, to sound)]
    cut = {}  # kind: the news whose sound was cut before the next key
    try:
        game = driver.Game(executable, [r for pair in rolls for r in pair], force_accessibility=False, play_again=True)
        driver.wait_until("the window's first words", lambda: len(orca.heard()) >= 3, timeout=30)

        def silent():
            """The message that began last has ended or was cut (one begun before it may
            never say so: the speech server drops what a newer message cut)."""
            starts = noted(begun)
            if not starts:
                return True
            last = starts[-1][0]
            return any(at >= last for at, _ in noted(begun, "end") + noted(begun, "cancel"))

        def press(kind, key, news, first):
            driver.wait_until("the screen reader to take up the last key", orca.caught_up, timeout=30)
            # A listener's next key comes once the speech is over: a key cuts
            # what is being said, and only a cut the game made is counted.
            driver.wait_until("the speech to be over", silent, timeout=30)
            driver.pump(0.2)
            start = len(orca.heard())
            pressed = orca_test.seconds_of_day()
            if os.environ.get("PENTARO_SPEECH_DUMP"):
                print(f"key\t{pressed:.3f}\t{key}")
            game.keys(key)

            def found():
                for at, text in orca.heard()[start:]:
                    w = words(text)
                    if news(w):
                        return at, text
                return None

            driver.wait_until(f"the news of {kind}", lambda: found() is not None, timeout=20)
            at, text = found()
            sound = None
            deadline = time.monotonic() + 10
            while sound is None and time.monotonic() < deadline:
                for b_at, b_text in noted(begun):
                    if b_at >= at - 0.001 and words(b_text) == words(text):
                        driver.wait_until("the speech to be over", silent, timeout=30)
                        sound = news_begins(begun, b_text, b_at, first) or False  # False: no mark
                        break
                else:
                    time.sleep(0.05)
            sound = sound or None
            figures.setdefault(kind, []).append((at - pressed, None if sound is None else sound - pressed))
            driver.wait_until("the speech to be over", silent, timeout=30)
            if sound is not None and any(c_at >= sound and words(c_text) == words(text)
                                         for c_at, c_text in noted(begun, "cancel")):
                cut.setdefault(kind, []).append(text)

        def dice_news(faces):
            wanted = ["Dice"] + list(faces)
            return lambda w: w[-6:] == wanted

        for first, second in rolls:
            press("R, first roll of a turn", "r", dice_news(first), "Dice")
            press("R, a later roll", "r", dice_news(second), "Dice")
            press("End to a row", "End", lambda w: any(w[i:i + 2] == ["would", "score"] for i in range(len(w))),
                  "would")
            press("Space on a row", "space", lambda w: "tentative" in w, "tentative")
            press("Set Score", "s", lambda w: "Upper" in w and "Grand" in w, "Upper")
    finally:
        orca.stop()
        if game:
            game.close()
        if os.environ.get("PENTARO_SPEECH_DUMP"):
            for at, text in orca.heard_all():
                print(f"said\t{at:.3f}\t{text}")
            for at, kind, text in notes(begun):
                print(f"sound-{kind}\t{at:.3f}\t{text}")
        shutil.rmtree(scratch, ignore_errors=True)
    for kind, pairs in figures.items():
        speech = [p[0] * 1000 for p in pairs]
        sound = [p[1] * 1000 for p in pairs if p[1] is not None]
        sounded = f"{statistics.median(sound):.0f} / {max(sound):.0f}" if sound else "not seen"
        print(f"speech\t{kind}\t{len(pairs)}\t{statistics.median(speech):.0f} / {max(speech):.0f}\t{sounded}"
              f"\t{len(sound)}\t{len(cut.get(kind, []))}")


if __name__ == "__main__":
    main()
