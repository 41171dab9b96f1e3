#!/usr/bin/python3
"""The game ends, with the status its way out gives, while its sound's thread
is stuck holding a lock that the end of a process could wait for:

  stderr-exit     the client library's complaint about a bad line of its
  stderr-term     configuration, written to a stderr (a pipe of one page)
  stderr-display  that nobody reads: the thread waits in write(2) holding
                  stderr's lock. Ended by Exit Game, SIGTERM, the X server's
                  death.
  config-display  the client configuration a FIFO whose writer sent a line
                  and a half: the thread waits in fgets holding that stream's
                  lock, which glibc 2.41 takes to flush every stream at exit.
                  Ended by the X server's death (Qt's exit(1)).

A game that waits on that lock never ends: one not ended ENDS_WITHIN_S after
the cause fails, and the time it took is printed. That it ends within a
second is the goal, measured by bench/game_end_bench.py (which runs these
cases through end_case): a busy machine stretches the same end to seconds.

Usage: game_end_test.py CASE GAME
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

# A game waiting on the stuck thread never ends; on a busy machine the end has
# taken 3 s, and 10 s with the test starved of the processor.
ENDS_WITHIN_S = 30.0
# How long a step of the game's own (a roll, the menu) may take to show:
# generous, as a busy machine is slow; the step is tried again meanwhile.
SHOWS_WITHIN_S = 20.0
F_SETPIPE_SZ = 1031
EXPECTED = {"exit": 0, "term": 128 + signal.SIGTERM, "display": 1}


class Failed(Exception):
    pass


def fail(message):
    raise Failed(message)


def wait_for(what, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = what()
        if result:
            return result
        time.sleep(0.02)
    return None


def tried_until(act, shown):
    """Does act until shown, once a second (a key the game dropped is pressed
    again), for SHOWS_WITHIN_S at most: whether it showed."""
    deadline = time.monotonic() + SHOWS_WITHIN_S
    while time.monotonic() < deadline:
        act()
        if wait_for(shown, min(1.0, max(0.0, deadline - time.monotonic()))):
            return True
    return False


def ended_within(process, seconds):
    """The process's status once it ends, woken by its end itself (a pidfd), or
    None when it has not ended within the seconds given."""
    pidfd = os.pidfd_open(process.pid)
    try:
        ready, _, _ = select.select([pidfd], [], [], seconds)
    finally:
        os.close(pidfd)
    return process.wait() if ready else None


def start_x(work):
    """An X server of the test's own, which the test may kill. Its clients reach it by
    the abstract socket alone: a socket file left behind by a server killed would
    turn away the next server to take the number."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-nolisten",
         "unix", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_end)
    said = b""
    while not said.endswith(b"\n"):  # the number, then a newline, in writes of their own
        chunk = os.read(read_end, 64)
        if not chunk:
            break
        said += chunk
    os.close(read_end)
    number = said.decode().strip()
    if not number:
        fail("Xvfb did not start: " + open(os.path.join(work, "xvfb.log")).read()[-300:])
    return server, ":" + number


def stuck_in(pid, syscall_prefix):
    """Whether the sound's thread (the client library names it) waits in the system
    call given ("0 0x4 ": a read of fd 4)."""
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, task)) as comm:
                if comm.read().strip() != "threaded-ml":
                    continue
            with open("/proc/%d/task/%s/syscall" % (pid, task)) as f:
                if f.read().startswith(syscall_prefix):
                    return True
    except OSError:
        pass
    return False


def fd_of(pid, path):
    """The game's descriptor for the file given, if it holds it open."""
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == path:
                return fd
    except OSError:
        pass
    return None


def end_case(case, game):
    """Runs CASE: the game started, its sound's thread made stuck, then ended the
    way the case names. Its status and the seconds from the cause to its end,
    or None and the seconds waited when it had not ended ENDS_WITHIN_S after."""
    setup, way_out = case.split("-")
    for tool in ("Xvfb", "xdotool"):
        if subprocess.run(["sh", "-c", "command -v " + tool], stdout=subprocess.DEVNULL).returncode != 0:
            fail(tool + " is missing (scripts/install-deps --tests installs it)")
    work = tempfile.mkdtemp(prefix="pentaro-end.", dir=os.environ.get("TMPDIR", "/tmp"))
    os.mkdir(os.path.join(work, "run"), 0o700)
    x_server, display = start_x(work)
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=os.path.join(work, "run"), HOME=work,
               PULSE_SERVER="unix:/nonexistent", QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    kept = []  # descriptors the test holds for the game's whole life
    if setup == "stderr":
        config = os.path.join(work, "bad.conf")
        with open(config, "w") as f:
            f.write("x" * 3000 + " = 1\n")
        read_end, stderr = os.pipe()
        fcntl.fcntl(stderr, F_SETPIPE_SZ, 4096)
        kept.append(read_end)  # open, and never read
        def stuck(pid):
            return stuck_in(pid, "1 0x2 ")  # write(2) on stderr
    else:
        config = os.path.join(work, "client.conf")
        os.mkfifo(config)
        writer = os.open(config, os.O_RDWR)
        os.write(writer, b"enable-shm = no\nenable-mem")
        kept.append(writer)
        stderr = os.open(os.path.join(work, "stderr"), os.O_WRONLY | os.O_CREAT, 0o600)
        def stuck(pid):
            fd = fd_of(pid, config)
            return fd is not None and stuck_in(pid, "0 0x%x " % int(fd))
    env["PULSE_CLIENTCONFIG"] = config

    game_process = None
    try:
        game_process = subprocess.Popen([game], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=stderr)
        os.close(stderr)
        pid = game_process.pid
        xdotool = lambda *words: subprocess.run(["xdotool", *words], env=env, capture_output=True, text=True)
        found = xdotool("search", "--sync", "--onlyvisible", "--pid", str(pid))
        window = found.stdout.split()[0] if found.stdout.split() else None
        if not window:
            fail("the game's window did not show on %s: %s; the X server said: %s" %
                 (display, found.stderr, open(os.path.join(work, "xvfb.log")).read()[-500:]))
        if xdotool("windowfocus", "--sync", window).returncode != 0:
            fail("the game's window could not be focused")
        # Each roll reads the configuration anew (no server accepts it), and
        # one complaint does not fill stderr's pipe: a second roll's does. A
        # key pressed while the dice roll is dropped, so R is pressed until
        # the thread is stuck (after the third roll it does nothing).
        if not tried_until(lambda: xdotool("key", "r"), lambda: stuck(pid)):
            fail("the sound's thread never got stuck: nothing this test is about happened")

        start = time.monotonic()
        if way_out == "exit":
            # The File menu, a window of its own; keys are dropped while the
            # dice still roll, and Alt+F with the menu open leaves it open.
            shown = lambda: len(xdotool("search", "--onlyvisible", "--pid", str(pid)).stdout.split()) > 1
            if not tried_until(lambda: xdotool("key", "alt+f"), shown):
                fail("the File menu did not open")
            xdotool("key", "x")
            start = time.monotonic()
        elif way_out == "term":
            game_process.send_signal(signal.SIGTERM)
        elif way_out == "display":
            x_server.kill()
        status = ended_within(game_process, ENDS_WITHIN_S)
        return status, time.monotonic() - start
    finally:
        if game_process and game_process.poll() is None:
            game_process.kill()
            game_process.wait()
        x_server.kill()
        x_server.wait()
        for fd in kept:
            os.close(fd)
        subprocess.run(["rm", "-rf", work])


def main():
    case, game = sys.argv[1], sys.argv[2]
    way_out = case.split("-")[1]
    try:
        status, took = end_case(case, game)
    except Failed as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
    if status is None:
        print("FAIL: the game had not ended %.0f s after its %s" % (took, way_out))
        sys.exit(1)
    print("%s: the game ended %.0f ms after its %s, status %d" % (case, took * 1000, way_out, status))
    if status != EXPECTED[way_out]:
        print("FAIL: it ended with status %d, expected %d" % (status, EXPECTED[way_out]))
        sys.exit(1)


if __name__ == "__main__":
    main()
