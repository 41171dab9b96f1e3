#!/usr/bin/python3
"""Plays one whole game of a running Pentaro from outside, over the
accessibility bus, as a screen-reader user would: roll, try the first open
row, set the score; at the end answer the boxes (a name for a new record,
No to another game). Prints what the boxes said, one line each.

Usage: drive_game.py PID NAME MAPS
MAPS receives a copy of the game's memory map, taken after the first roll
(which loads the sound module if the first paint has not).
Exit 0 when the game was played to its end and the program quit; 1 otherwise.
"""
import sys
import time

import pyatspi

TIMEOUT = 30.0  # seconds for any one step


def fail(message):
    print("drive_game: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes under us while the window updates
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def fresh(acc):
    try:
        acc.clearCache()
    except Exception:
        pass
    return acc


def walk(acc, depth=0):
    if acc is None or depth > 12:
        return
    yield acc
    for i in range(acc.childCount):
        yield from walk(acc.getChildAtIndex(i), depth + 1)


def states(acc):
    return fresh(acc).getState()


def is_on(acc, state):
    return states(acc).contains(state)


def act(acc, action):
    actions = acc.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    fail("%r has no action %r" % (acc.name, action))


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except OSError:
        return False


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def top_levels(pid):
    app = application(pid)
    return [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []


def find(window, role, name=None, prefix=None):
    for acc in walk(window):
        if acc.getRole() != role:
            continue
        n = fresh(acc).name
        if (name is not None and n == name) or (prefix is not None and n.startswith(prefix)):
            return acc
    return None


ROWS = ["1's", "2's", "3's", "4's", "5's", "6's", "3 of a kind", "4 of a kind", "Full house",
        "Small Straight", "Large Straight", "Chance", "Pentaro"]  # the five of a kind last


def main_window(pid):
    for w in top_levels(pid):
        if find(w, pyatspi.ROLE_PUSH_BUTTON, name="Set Score"):
            return w
    return None


def dialog(pid, main):
    for w in top_levels(pid):
        if w != main and is_on(w, pyatspi.STATE_SHOWING):
            return w
    return None


def texts(window):
    return [fresh(a).name for a in walk(window) if a.getRole() == pyatspi.ROLE_LABEL and a.name]


def answer_box(box, name):
    """Fills in the name prompt, or presses No, or OK; returns what it said."""
    said = " | ".join(texts(box))
    entry = next((a for a in walk(box) if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
                  and is_on(a, pyatspi.STATE_EDITABLE)), None)
    if entry is not None:
        entry.queryEditableText().setTextContents(name)
        wait_for("the name typed", lambda: entry.queryText().getText(0, -1) == name)
    for button in ("No", "OK"):
        b = find(box, pyatspi.ROLE_PUSH_BUTTON, name=button)
        if b is not None:
            act(b, "Press")
            return said + " [" + button + "]"
    fail("a box with neither No nor OK: " + said)


def play(pid, name, maps):
    main = wait_for("the game window", lambda: main_window(pid))
    set_score = find(main, pyatspi.ROLE_PUSH_BUTTON, name="Set Score")
    toggles = {row: find(main, pyatspi.ROLE_CHECK_BOX, name=row) for row in ROWS}
    missing = [row for row, acc in toggles.items() if acc is None]
    if missing:
        fail("rows not found by name: " + ", ".join(missing))
    bonus = find(main, pyatspi.ROLE_CHECK_BOX, name="Bonus Pentaro")

    # Roll counts down the rolls left in its caption; a turn starts with all
    # of them, however many the rules give.
    roll = wait_for("Roll", lambda: find(main, pyatspi.ROLE_PUSH_BUTTON, prefix="Roll ["))
    turn_start = fresh(roll).name
    for turn in range(1, 60):
        wait_for(turn_start, lambda: fresh(roll).name == turn_start)
        wait_for("Roll enabled", lambda: is_on(roll, pyatspi.STATE_ENABLED))
        act(roll, "Press")
        wait_for("the roll", lambda: fresh(roll).name != turn_start)
        if turn == 1:
            with open("/proc/%d/maps" % pid, "rb") as source, open(maps, "wb") as copy:  # paths are bytes
                copy.write(source.read())
        open_rows = [t for t in toggles.values()
                     if is_on(t, pyatspi.STATE_ENABLED) and not is_on(t, pyatspi.STATE_CHECKED)]
        if open_rows:
            choice = open_rows[0]
        elif bonus is not None and is_on(bonus, pyatspi.STATE_ENABLED):
            choice = bonus
        else:
            fail("turn %d: nothing to choose" % turn)

        # A press while the dice still move is dropped: press again until it holds.
        def chosen():
            if not is_on(choice, pyatspi.STATE_CHECKED):
                act(choice, "Toggle")
                time.sleep(0.2)
            return is_on(choice, pyatspi.STATE_CHECKED) and is_on(set_score, pyatspi.STATE_ENABLED)
        wait_for("turn %d: %s chosen" % (turn, choice.name), chosen)
        act(set_score, "Press")

        # The next turn, or the boxes at the end of the game.
        def next_step():
            if dialog(pid, main):
                return "end"
            if fresh(roll).name == turn_start and not is_on(set_score, pyatspi.STATE_ENABLED):
                return "turn"
            return None
        if wait_for("turn %d: the score set" % turn, next_step) == "end":
            break

    while True:
        box = wait_for("a box, or the program's end", lambda: "gone" if not alive(pid) else dialog(pid, main))
        if box == "gone":
            return
        said = texts(box)
        print(answer_box(box, name), flush=True)
        # Boxes follow one another; each says something new.
        def closed():
            if not alive(pid):
                return True
            now = dialog(pid, main)
            return now is None or texts(now) != said
        wait_for("the box to close", closed)


if __name__ == "__main__":
    play(int(sys.argv[1]), sys.argv[2], sys.argv[3])
