#!/usr/bin/python3
"""The game ends within a second of the cause while its sound's thread is
stuck holding a lock that the end of a process could wait for:

  stderr-exit     the client library's complaint about a bad line of its
  stderr-term     configuration, written to a stderr (a pipe of one page)
  stderr-display  that nobody reads: the thread waits in write(2) holding
                  stderr's lock. Ended by Exit Game, SIGTERM, the X server's
                  death.
  config-display  the client configuration a FIFO whose writer sent a line
                  and a half: the thread waits in fgets holding that stream's
                  lock, which glibc 2.41 takes to flush every stream at exit.
                  Ended by the X server's death (Qt's exit(1)).

Usage: game_end_test.py CASE GAME
"""
import fcntl
import os
import signal
import subprocess
import sys
import tempfile
import time

LIMIT_S = 1.0
F_SETPIPE_SZ = 1031
SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = what()
        if result:
            return result
        time.sleep(0.02)
    return None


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


def main():
    case, game = sys.argv[1], sys.argv[2]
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
        # Each roll reads the configuration anew (no server accepts it); a roll
        # that has not got the thread stuck within a second is followed by another.
        for _ in range(4):
            xdotool("key", "r")
            if wait_for(lambda: stuck(pid), 1.0):
                break
        else:
            fail("the sound's thread never got stuck: nothing this test is about happened")

        start = time.monotonic()
        if way_out == "exit":
            # The File menu, a window of its own; keys are dropped while the dice still roll.
            shown = lambda: len(xdotool("search", "--onlyvisible", "--pid", str(pid)).stdout.split()) > 1
            for _ in range(5):
                xdotool("key", "alt+f")
                if wait_for(shown, 1.0):
                    break
            else:
                fail("the File menu did not open")
            xdotool("key", "x")
            start = time.monotonic()
        elif way_out == "term":
            game_process.send_signal(signal.SIGTERM)
        elif way_out == "display":
            x_server.kill()
        expected = {"exit": 0, "term": 128 + signal.SIGTERM, "display": 1}[way_out]
        try:
            status = game_process.wait(10)
        except subprocess.TimeoutExpired:
            fail("the game had not ended 10 s after its %s" % way_out)
        took = time.monotonic() - start
        print("%s: the game ended %.0f ms after its %s, status %d" % (case, took * 1000, way_out, status))
        if status != expected:
            fail("it ended with status %d, expected %d" % (status, expected))
        if took >= LIMIT_S:
            fail("it took more than %.0f ms to end" % (LIMIT_S * 1000))
    finally:
        if game_process and game_process.poll() is None:
            game_process.kill()
            game_process.wait()
        x_server.kill()
        x_server.wait()
        for fd in kept:
            os.close(fd)
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
