#!/usr/bin/env bash
# The command line of the real binary, with and without a display. The
# display given is one that does not exist: a run that got as far as Qt's
# connection would abort, so an answer of 0, 1 or 2 shows the scan came first.
# Usage: command_line_test.sh PENTARO
set -uo pipefail
game=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-cli.XXXXXX")
servers=()
cleanup() {
    for p in "${servers[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
usage_line='Usage: pentaro '

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the game with no display at all, or with the bogus one; never with the
# caller's. It becomes the game (exec), so that a run started in the
# background is the game's own process and killing it ends the game, not
# just a shell around it; in the foreground it runs in a subshell for that.
run() {
    local display=$1; shift
    if [ "$display" = with ]; then
        exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:31999 HOME="$work" "$game" "$@"
    else
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" "$game" "$@"
    fi
}

# display; exit; stdout (first line, exact); stderr (first line, exact); arguments
while IFS=';' read -r display code out err args; do
    [ -z "$display" ] && continue
    read -r -a argv <<<"$args"
    (run "$display" "${argv[@]}") >"$work/out" 2>"$work/err"
    rc=$?
    what="pentaro $args ($display display)"
    [ "$rc" -eq "$code" ] || fail "$what: exit $rc, expected $code; stderr: $(head -c 300 "$work/err")"
    [ "$(head -n 1 "$work/out")" = "$out" ] || fail "$what: stdout begins '$(head -n 1 "$work/out")', expected '$out'"
    [ "$(head -n 1 "$work/err")" = "$err" ] || fail "$what: stderr begins '$(head -n 1 "$work/err")', expected '$err'"
    # Refusals carry the usage; the help and version print nothing on stderr.
    if [ "$code" -eq 2 ] && ! grep -q "^$usage_line" "$work/err"; then fail "$what: no usage on stderr"; fi
done <<EOF_TABLE
with;0;Usage: pentaro [-h | --help] [-v | --version] [Qt options such as -platform NAME, -style NAME];;--help
without;0;Usage: pentaro [-h | --help] [-v | --version] [Qt options such as -platform NAME, -style NAME];;--help
with;0;Usage: pentaro [-h | --help] [-v | --version] [Qt options such as -platform NAME, -style NAME];;-h
without;0;pentaro 1.0;;--version
with;0;pentaro 1.0;;--version
without;0;pentaro 1.0;;-v
with;0;pentaro 1.0;;-style Fusion -reverse -platform offscreen --version
with;2;;pentaro: unknown option '--bogus';--bogus
without;2;;pentaro: unknown option '--bogus';--bogus
with;2;;pentaro: unexpected argument 'HighScore.txt';HighScore.txt
without;2;;pentaro: unexpected argument 'HighScore.txt';HighScore.txt
without;2;;pentaro: unexpected argument 'extra';--help extra
with;2;;pentaro: unexpected argument '--';--
with;2;;pentaro: unexpected argument '--';-style Fusion -- HighScore.txt
with;2;;pentaro: unexpected argument 'Fusion';-title -style Fusion
with;2;;pentaro: unexpected argument 'Fusion';-style -title Fusion
with;2;;pentaro: unknown option '-reverse=1';-reverse=1
with;1;;pentaro: cannot show the game's window: could not connect to display :31999;-title --help
with;1;;pentaro: cannot show the game's window: could not connect to display :31999;
with;1;;pentaro: cannot show the game's window: Could not find the Qt platform plugin "bogus" in "";-platform bogus
with;2;;pentaro: option '-platform' needs a value;-platform
without;1;;pentaro: cannot open a display (DISPLAY and WAYLAND_DISPLAY are unset);
EOF_TABLE

# The help or the version that cannot be written is a failure, and says why.
for opt in --help --version; do
    (run without "$opt") >/dev/full 2>"$work/err"
    rc=$?
    [ "$rc" -eq 1 ] || fail "pentaro $opt >/dev/full: exit $rc, expected 1"
    [ "$(cat "$work/err")" = "pentaro: write error: No space left on device" ] ||
        fail "pentaro $opt >/dev/full: stderr '$(head -c 300 "$work/err")'"
done

# Qt's platform chosen on the command line or in QT_QPA_PLATFORM: the game
# starts, display or not. It is up once it has painted its first frame,
# which it shows by loading its sound module (it does so right after); a
# refusal ends it instead. No time is given for either: a busy machine may
# take long, and the test's timeout is the limit. While it is up, the
# command in $while_up, if any, must succeed.
while_up=
runs() {
    local what=$1; shift
    "$@" >"$work/out" 2>"$work/err" &
    local pid=$!
    until grep -q '/pentaro_sound\.so$' "/proc/$pid/maps" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
        sleep 0.05
    done
    # A process that ended is a zombie until waited for: its maps are empty.
    if grep -q '/pentaro_sound\.so$' "/proc/$pid/maps" 2>/dev/null; then
        # The game itself, not a shell: no argument of runs starts one that stays.
        [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$game")" ] || fail "$what: process $pid is not the game"
        if [ -n "$while_up" ] && ! eval "$while_up"; then fail "$what: not so while it runs: $while_up"; fi
        kill "$pid"; wait "$pid" 2>/dev/null
        if grep -q '^pentaro:' "$work/err"; then fail "$what: $(head -n 1 "$work/err")"; fi
    else
        wait "$pid"; fail "$what: ended before its first frame with exit $?; stderr: $(head -c 300 "$work/err")"
    fi
}
runs "-platform offscreen (no display)" run without -platform offscreen
runs "-platform offscreen (display)" run with -platform offscreen
runs "QT_QPA_PLATFORM=offscreen (no display)" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    HOME="$work" "$game"
# Qt reads no "-name=value"; the game hands it on as two words. Were it
# dropped, Qt would try the bogus display and fail.
runs "-platform=offscreen (display)" run with -platform=offscreen
runs "--platform=offscreen (display)" run with --platform=offscreen
# Qt's messages held back while the window system starts go out once it has answered.
runs "-style NoSuchStyle" run without -platform offscreen -style NoSuchStyle
grep -q "invalid style override 'NoSuchStyle'" "$work/err" ||
    fail "-style NoSuchStyle: Qt's warning is not shown; stderr: $(head -c 300 "$work/err")"

# An X server of the test's own, named by -display alone: DISPLAY unset.
Xvfb -displayfd 3 -screen 0 640x640x24 -nolisten tcp -noreset 3>"$work/xdisplay" >"$work/xvfb.log" 2>&1 &
servers+=($!)
for _ in $(seq 600); do [ -s "$work/xdisplay" ] || ! kill -0 "${servers[-1]}" 2>/dev/null && break; sleep 0.1; done
if [ -s "$work/xdisplay" ]; then
    x=":$(head -n 1 "$work/xdisplay")"
    while_up='xwininfo -display "$x" -root -tree | grep -q "\"Dice of $x\": (\"pentaro\""'
    runs "-display $x -qwindowtitle=..." run without -display "$x" "-qwindowtitle=Dice of $x"
    while_up='xwininfo -display "$x" -root -tree | grep -q "\"Dice\": (\"pentaro\""'
    runs "-display=$x -qwindowtitle ..." run without "-display=$x" -qwindowtitle Dice
    while_up=
else
    fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
fi

# Whatever keeps Qt from showing the window, the game says so in one line
# and exits 1, never with Qt's abort.
refused() {
    local what=$1; shift
    ("$@") >"$work/out" 2>"$work/err"
    local rc=$?
    [ "$rc" -eq 1 ] || fail "$what: exit $rc, expected 1; stderr: $(head -c 300 "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: stderr is not one line: $(head -c 300 "$work/err")"
    grep -q "^pentaro: cannot show the game's window: " "$work/err" || fail "$what: stderr: $(head -c 300 "$work/err")"
}
mkdir -m 700 "$work/run"
refused "-platform ''" run with -platform ''
refused "QT_QPA_PLATFORM=xcb (no display)" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb HOME="$work" "$game"
refused "a stale WAYLAND_DISPLAY" env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/run" \
    WAYLAND_DISPLAY=pentaro-gone HOME="$work" "$game"
# A platform that comes up with no screen: linuxfb given a framebuffer that is not there.
nofb="linuxfb:fb=$work/no-framebuffer"
refused "-platform linuxfb, no framebuffer" run without -platform "$nofb"
grep -q "no screen" "$work/err" || fail "-platform linuxfb: no screen not told: $(head -c 300 "$work/err")"
refused "QT_QPA_PLATFORM=linuxfb, no framebuffer" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$nofb" \
    HOME="$work" "$game"
grep -q "no screen" "$work/err" || fail "QT_QPA_PLATFORM=linuxfb: no screen not told: $(head -c 300 "$work/err")"
runs "--platform offscreen (no display)" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" \
    "$game" --platform offscreen

# A Wayland-only session: a compositor of the test's own, no X display.
if command -v weston >/dev/null; then
    XDG_RUNTIME_DIR="$work/run" weston --backend=headless-backend.so --socket=pentaro-test --idle-time=0 \
        >"$work/weston.log" 2>&1 &
    servers+=($!)
    for _ in $(seq 600); do [ -S "$work/run/pentaro-test" ] || ! kill -0 "${servers[-1]}" 2>/dev/null && break; sleep 0.1; done
    if [ -S "$work/run/pentaro-test" ]; then
        runs "WAYLAND_DISPLAY only" env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/run" \
            WAYLAND_DISPLAY=pentaro-test HOME="$work" "$game"
    else
        fail "weston did not start: $(tail -n 3 "$work/weston.log")"
    fi
else
    fail "the Wayland-only session cannot be tried: weston is missing (scripts/install-deps installs it)"
fi

[ "$failures" -eq 0 ] && echo "all command-line cases passed"
exit $((failures > 0))
