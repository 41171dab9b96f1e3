"""Drives the scripted game window from outside: starts it, finds its controls
over the accessibility bus, presses keys on the X server, and watches the focus.
Shared by atspi_test.py and orca_test.py."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def require_environment():
    """The accessibility bus must be there: without it nothing can be observed."""
    for var in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        check(os.environ.get(var), f"{var} is not set: run under scripts/with-test-env")
    found = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
        capture_output=True,
    )
    check(found.returncode == 0, "no accessibility bus on the session (at-spi2-core): " + found.stderr.decode())


def pump(seconds):
    """Lets the accessibility events of the next few moments arrive."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_until(what, predicate, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pump(0.05)
        try:
            if predicate():
                return
        except Exception:  # an object that went away meanwhile: ask again
            pass
    raise TestFailure(f"timed out waiting for {what}")


NEWS_EVENTS = ("object:announcement", "object:state-changed:showing", "object:property-change:accessible-description")


def states(obj):
    return obj.getState()


class Game:
    def __init__(self, executable, rolls, force_accessibility=True, play_again=False):
        env = dict(os.environ, PENTARO_ROLLS=" ".join(rolls), QT_QPA_PLATFORM="xcb",
                   PENTARO_PLAY_AGAIN="1" if play_again else "0")
        # Without a screen reader running Qt keeps its bridge off unless told.
        if force_accessibility:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        else:
            env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.process = subprocess.Popen([executable], env=env)
        self.focus_trail = []  # (monotonic time, role constant, name) of each control that gained the focus
        self.news = []  # (monotonic time, text) of each piece of news the game told
        pyatspi.Registry.registerEventListener(self._focused, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self._told, *NEWS_EVENTS)
        self.app = None
        wait_until("the game on the accessibility bus", self._find_app)
        self.frame = next(c for c in self.app if c.getRole() == pyatspi.ROLE_FRAME)
        # What the toolkit's bridge tells a screen reader depends on its version.
        self.qt_version = tuple(int(n) for n in self.app.get_toolkit_version().split(".")[:2])
        self.window = self._x_window()
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)
        wait_until("the game window to take the keyboard", lambda: states(self.frame).contains(pyatspi.STATE_ACTIVE))

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.description.endswith("ScriptedGame") and app.childCount:
                self.app = app
                return True
        return False

    def _x_window(self):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid),
                                "--name", "^Pentaro$"], capture_output=True, text=True, timeout=15)
        windows = found.stdout.split()
        check(windows, "the game window is not on the X screen")
        return windows[0]

    def _focused(self, event):
        if event.detail1 == 1:
            try:
                self.focus_trail.append((time.monotonic(), event.source.getRole(), event.source.name))
            except Exception:
                self.focus_trail.append((time.monotonic(), None, ""))

    def _told(self, event):
        """News: an announcement (Qt 6.8 on), a notification shown (Qt 6.4), and a changed
        description of the focused control where the event carries its text (Qt 6.8 on)."""
        try:
            if event.type == "object:announcement":
                text = event.any_data
            elif event.type.startswith("object:state-changed:showing"):
                if event.detail1 != 1 or event.source.getRole() != pyatspi.ROLE_NOTIFICATION:
                    return
                text = event.source.name
            elif isinstance(event.any_data, str) and event.any_data and \
                    event.source.getState().contains(pyatspi.STATE_FOCUSED):
                text = event.any_data
            else:
                return
        except Exception:  # an object that went away meanwhile
            return
        self.news.append((time.monotonic(), text))

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._focused, "object:state-changed:focused")
        pyatspi.Registry.deregisterEventListener(self._told, *NEWS_EVENTS)
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    # --- the controls
    def controls(self):
        client = next(c for c in self.frame if c.getRole() == pyatspi.ROLE_FILLER)
        return list(client)

    def control(self, name, role=None):
        for c in self.controls():
            if c.name == name and (role is None or c.getRole() == role):
                return c
        raise TestFailure(f"no control named {name!r}")

    def roll_button(self):
        return next(c for c in self.controls() if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                    (c.name.startswith("Roll") or c.name == "Score"))

    def cell(self, role_name):
        """A cell by the start of its name: "Chance score" finds "Chance score, 14". A cell
        with a value comes before a caption of the same name ("Grand Total")."""
        labels = [c for c in self.controls() if c.getRole() == pyatspi.ROLE_LABEL]
        for c in labels:
            if c.name.startswith(role_name + ", "):
                return c
        for c in labels:
            if c.name == role_name:
                return c
        raise TestFailure(f"no cell named {role_name!r}")

    def focused(self):
        for c in self.controls():
            if states(c).contains(pyatspi.STATE_FOCUSED):
                return c
        return None

    # --- the keyboard
    def keys(self, *keys):
        """Presses keys through the X server (XTest), as the player's keyboard does."""
        subprocess.run(["xdotool", "key", *keys], check=True)

    def told_since(self, start):
        return [text for _, text in self.news[start:]]

    def keys_then_settle(self, *keys, until=None, what="the game to settle"):
        start = len(self.focus_trail)
        self.keys(*keys)
        if until is not None:
            wait_until(what, until)
        pump(0.3)  # the last focus events
        return [(role, name) for _, role, name in self.focus_trail[start:]]


def run(test):
    """Runs test(executable) and turns its outcome into an exit code and a message."""
    try:
        require_environment()
        test(sys.argv[1])
    except TestFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
