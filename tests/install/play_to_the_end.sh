#!/usr/bin/env bash
# Plays one game of GAME to its end from outside, as PLAYER, inside a private
# session bus with the accessibility bus on it (drive_game.py does the
# playing). Leaves in WORK: boxes.txt (the boxes the game showed), maps (its
# memory map while it ran), game.log and game.rc (its output and exit
# status). As root, the game runs without the capabilities that override
# file permissions, so a read-only folder stays read-only for it too.
# Exits with drive_game.py's status.
# Usage: play_to_the_end.sh GAME PLAYER WORK
set -uo pipefail
if [ -z "${PENTARO_PLAY_SESSION:-}" ]; then
    PENTARO_PLAY_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
game=$1 player=$2 work=$3
drive="$(dirname "$0")/drive_game.py"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
bus=$!
# The game finds no accessibility bus if it starts first, and the driver then
# no game: it starts once the bus answers, however long a busy machine takes.
up=
for _ in $(seq 600); do
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
        up=1
        break
    fi
    kill -0 "$bus" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$up" ]; then
    echo "play_to_the_end: the accessibility bus did not come up; its launcher said: $(tail -c 1000 "$work/a11y.log")" >&2
    kill "$bus" 2>/dev/null
    wait "$bus" 2>/dev/null
    exit 1
fi
runner=()
[ "$(id -u)" -eq 0 ] && runner=(setpriv --bounding-set -dac_override,-dac_read_search --)
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "${runner[@]}" "$game" >"$work/game.log" 2>&1 &
pid=$!
/usr/bin/python3 "$drive" "$pid" "$player" "$work/maps" >"$work/boxes.txt"
driven=$?
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill "$pid"; echo "the game did not end" >>"$work/game.log"; fi
wait "$pid"
echo $? >"$work/game.rc"
kill "$bus" 2>/dev/null
wait "$bus" 2>/dev/null
exit $driven
