"""Over the accessibility bus: what each control says after every change of
the game, checked against this test's own scoring, and where the focus goes.
Usage: atspi_test.py PATH/TO/ScriptedGame (under scripts/with-test-env)."""

from collections import Counter

import driver
from driver import check
from pyatspi import ROLE_CHECK_BOX, ROLE_PUSH_BUTTON

CATEGORIES = ["1's", "2's", "3's", "4's", "5's", "6's", "3 of a kind", "4 of a kind", "Full house",
              "Small Straight", "Large Straight", "Pentaro", "Chance"]


def score(dice, row):
    """What five dice score in a row, worked out here, not asked of the game."""
    counts = Counter(dice)
    most = max(counts.values())
    faces = set(dice)
    if row <= 5:
        return (row + 1) * counts[row + 1]
    return {
        6: sum(dice) if most >= 3 else 0,
        7: sum(dice) if most >= 4 else 0,
        8: 25 if sorted(counts.values()) == [2, 3] else 0,
        9: 30 if any(run <= faces for run in ({1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6})) else 0,
        10: 40 if faces in ({1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}) else 0,
        11: 50 if most == 5 else 0,
        12: sum(dice),
    }[row]


def dice_text(dice):
    return "Dice: " + ", ".join(str(d) for d in dice)


def caption_of(control):
    """The row of the score sheet a control is, by its caption, or None: a row's name is
    its caption, then what it scores ("Chance, would score 14")."""
    if control.getRole() != ROLE_CHECK_BOX:
        return None
    return next((c for c in CATEGORIES if control.name == c or control.name.startswith(c + ", ")), None)


def row(game, caption):
    found = [c for c in game.controls() if caption_of(c) == caption]
    check(len(found) == 1, f"{len(found)} rows named {caption!r}: {[c.name for c in game.controls()]}")
    return found[0]


def announces(game, control):
    """Where the toolkit has announcements (Qt 6.8 on), a control that can say something
    of its own other than its name announces it as it gains the focus. Roll says nothing
    more, a row says its score in its name."""
    return game.qt_version >= (6, 8) and control != game.roll_button() and caption_of(control) is None


def focus(game, control):
    """The focus to control, and what it announces as it lands (None if nothing)."""
    start = len(game.news)
    control.queryComponent().grabFocus()
    driver.wait_until(f"{control.name} focused", lambda: game.focused() == control)
    if not announces(game, control):
        return None
    try:
        driver.wait_until(f"{control.name} to announce itself", lambda: game.told_since(start), timeout=5)
    except driver.TestFailure:
        focused = game.focused()
        raise driver.TestFailure(f"{control.name} gaining the focus told nothing; focused "
                                 f"{focused.name if focused else None}") from None
    said = game.told_since(start)
    check(len(said) == 1, f"{control.name} gaining the focus told {said}")
    return said[0]


def says(game, control, restore=True):
    """What a control says of itself, to be heard again: its description; where the
    toolkit has announcements, what it announces as it gains the focus (the focus then
    goes back), and it carries no description, which Orca 48 keeps and says old."""
    if game.qt_version < (6, 8):
        return control.description
    check(control.description == "", f"{control.name} carries the description {control.description!r}")
    if not driver.states(control).contains(driver.pyatspi.STATE_ENABLED):
        return None  # the focus cannot reach it: the cells' names carry the scores
    back = game.focused()
    if back == control:  # to gain the focus it must not have it
        focus(game, game.control("Die 2" if control.name == "Die 1" else "Die 1"))
    said = focus(game, control)
    if restore and back is not None and back != control:
        focus(game, back)
    return said


def check_dice_said(game, dice, committed):
    """The faces on every die and hold toggle, each open row's score."""
    back = game.focused()
    for k, face in enumerate(dice, start=1):
        for name in (f"Die {k}", f"Hold die {k}"):
            said = says(game, game.control(name), restore=False)
            check(said == f"shows {face}", f"{name} says {said!r}, the die shows {face}")
    for n, caption in enumerate(CATEGORIES):
        control = row(game, caption)
        expected = f"{caption}, scored {committed[n]}" if n in committed else f"{caption}, would score {score(dice, n)}"
        check(control.name == expected, f"{caption} is named {control.name!r} for {dice}; expected {expected!r}")
        check(control.description == "", f"{caption} carries the description {control.description!r}")
    if back is not None and game.focused() != back:
        focus(game, back)


def roll(game, dice, lands_on=None, extra_keys=()):
    """R: the dice are told, and the focus stays where it is; after the last roll Roll
    shuts and the focus lands on lands_on (role, name)."""
    start, before = len(game.news), game.focused()

    def settled():
        focused = game.focused()
        landed = not lands_on or (focused is not None and (focused.getRole(), focused.name) == lands_on)
        return landed and len(game.news) > start

    trail = game.keys_then_settle("r", *extra_keys, until=settled, what=f"the roll of {dice}")
    if lands_on:
        check(trail == [lands_on], f"the last roll moved the focus by {trail}, not straight to {lands_on}")
    else:
        check(trail == [], f"a roll moved the focus: {trail}")
        check(game.focused() == before, "the focus left where the player put it")
    # The dice; a row the focus lands on says its score in its name.
    driver.pump(0.3)  # anything told after them
    told = game.told_since(start)
    check(told == [dice_text(dice)], f"the roll of {dice} told {told}")
    return game.focused()


def test(executable):
    game = driver.Game(executable, ["22123", "00226", "31456", "63366", "11111"])
    try:
        play(game)
    finally:
        game.close()


def play(game):
    check(game.cell("Grand Total").name == "Grand Total, 0", game.cell("Grand Total").name)

    # Before the first roll the hold keys and S find their elements disabled.
    before = game.focused()
    game.keys_then_settle("1", "s")
    check(not game.control("Hold die 1").getState().contains(driver.pyatspi.STATE_CHECKED), "1 held a disabled die")
    name = game.roll_button().name
    check(name == "Roll [3]", f"Roll reads {name!r} at the start of the turn: a key rolled or scored")
    check(game.focused() == before, "a key on a disabled element moved the focus")

    # R rolls from wherever the focus is; the 2 pressed at once arrives during the roll and is dropped.
    roll(game, [2, 2, 1, 2, 3], extra_keys=("2",))
    check(game.roll_button().name == "Roll [2]", game.roll_button().name)
    check(not game.control("Hold die 2").getState().contains(driver.pyatspi.STATE_CHECKED),
          "the 2 pressed during the roll held die 2")
    check_dice_said(game, [2, 2, 1, 2, 3], {})

    # Hold keys press their toggle and bring the focus to it.
    game.keys_then_settle("1", "2", until=lambda: game.focused().name == "Hold die 2", what="Hold die 2 focused")
    for k in (1, 2):
        check(game.control(f"Hold die {k}").getState().contains(driver.pyatspi.STATE_CHECKED), f"die {k} not held")
    roll(game, [2, 2, 2, 2, 6])
    check_dice_said(game, [2, 2, 2, 2, 6], {})

    # Shift+Tab from Roll reaches Chance over the die boxes; Space chooses it, and its score is told.
    game.roll_button().queryComponent().grabFocus()
    driver.wait_until("Roll focused", lambda: game.focused() is not None and game.focused().name == "Roll [1]")
    start = len(game.news)
    game.keys_then_settle(*["shift+Tab"] * 6, until=lambda: caption_of(game.focused()) == "Chance", what="Chance")
    # Chance says its score in its name as it lands; a die box passed over says its face (Qt 6.8 on).
    check(game.focused().name == "Chance, would score 14", f"Chance is named {game.focused().name!r}")
    driver.pump(0.3)
    told = game.told_since(start)
    check(all(t in ("shows 2", "shows 6") for t in told), f"Shift+Tab from Roll to Chance told {told}")
    start = len(game.news)
    game.keys_then_settle("space", until=lambda: game.told_since(start), what="Chance tentative")
    check(game.told_since(start) == ["tentative 14"], f"Space on Chance told {game.told_since(start)}")
    said = row(game, "Chance").name
    check(said == "Chance, would score 14", f"Chance is named {said!r} once chosen")
    check(game.cell("Chance score").name == "Chance score, 14", game.cell("Chance score").name)
    # Choosing 2's instead withdraws Chance (through the toggle action, as an assistive tool would).
    twos = row(game, "2's")
    start = len(game.news)
    twos.queryAction().doAction(0)
    driver.wait_until("2's told", lambda: game.told_since(start))
    driver.pump(0.3)  # anything told after it
    check(game.told_since(start) == ["tentative 8"], f"2's chosen by its action told {game.told_since(start)}")
    said = row(game, "Chance").name, twos.name
    check(said == ("Chance, would score 14", "2's, would score 8"), f"Chance and 2's are named {said}")
    check(game.cell("Chance score").name == "Chance score", game.cell("Chance score").name)
    check(game.cell("2's score").name == "2's score, 8", game.cell("2's score").name)

    # S commits: the chosen row shuts, so the focus goes straight to Roll, and the totals are told.
    start = len(game.news)
    trail = game.keys_then_settle("s", until=lambda: game.told_since(start), what="the totals after Set Score")
    check(trail == [(ROLE_PUSH_BUTTON, "Roll [3]")], f"Set Score moved the focus by {trail}")
    check(game.told_since(start) == ["Upper 8, Lower 0, Grand Total 8"], f"Set Score told {game.told_since(start)}")
    for cell, name in (("2's score", "2's score, 8"), ("Upper Sub Total", "Upper Sub Total, 8"),
                       ("Grand Total", "Grand Total, 8"), ("Lower Total", "Lower Total, 0")):
        check(game.cell(cell).name == name, f"cell {game.cell(cell).name!r}, expected {name!r}")
    # Chance is shut until the next roll, and says no score.
    said = row(game, "Chance").name
    check(said == "Chance", f"Chance is named {said!r} before the roll")

    # A committed row says its score; the third roll lands on the first open row with the dice.
    roll(game, [3, 1, 4, 5, 6])
    check_dice_said(game, [3, 1, 4, 5, 6], {1: 8})
    roll(game, [6, 3, 3, 6, 6])
    check_dice_said(game, [6, 3, 3, 6, 6], {1: 8})
    landed = roll(game, [1, 1, 1, 1, 1], lands_on=(ROLE_CHECK_BOX, "1's, would score 5"))
    check(landed.description == "", f"1's carries the description {landed.description!r}")
    check(game.roll_button().name == "Score", game.roll_button().name)
    # Roll is shut now: R does nothing, and the focus stays.
    trail = game.keys_then_settle("r")
    check(trail == [], f"R after the third roll moved the focus: {trail}")
    check(caption_of(game.focused()) == "1's", "the focus left 1's")


if __name__ == "__main__":
    driver.run(test)
