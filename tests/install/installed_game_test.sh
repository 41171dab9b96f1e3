#!/usr/bin/env bash
# Installs the build into a temporary prefix, makes it read-only, and plays
# one record game of the installed copy from outside over the accessibility
# bus, with a fresh HOME, listening on the test sink for its roll sound. As root, the game runs without the capabilities
# that override file permissions, so the read-only prefix stays read-only.
# Usage: installed_game_test.sh BUILD_DIR BINDIR LIBDIR SOURCE_DIR
set -uo pipefail
build=$1 bindir=$2 libdir=$3 source=$4
skip=77

if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no X server (DISPLAY is unset); run under scripts/with-test-env"
    exit $skip
fi
if [ -z "${PENTARO_TEST_SINK:-}" ]; then
    echo "SKIP: no test sound sink (PENTARO_TEST_SINK is unset); run under scripts/with-test-env"
    exit $skip
fi
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher setpriv parec; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is missing"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-installed.XXXXXX")
parec=
cleanup() { [ -z "$parec" ] || kill "$parec" 2>/dev/null; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
chmod -R a-w "$prefix"
# What the install folder holds, by name and content, to tell afterwards
# whether the game wrote into it.
inventory() { (cd "$prefix" && find . -printf '%y %p\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
inventory >"$work/installed.before"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
# A runtime folder of its own: its accessibility bus would otherwise take the
# socket of the test desktop's bus and remove it on the way out. The roll
# sound still goes to the test desktop's sound server.
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/pulse/native" ]; then
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
fi
# What reaches the sink while the game plays; the monitor streams silence
# too, so the first bytes mean the recording is live.
parec -d "$PENTARO_TEST_SINK.monitor" --format=s16le --rate=22050 --channels=1 --latency-msec=20 \
    >"$work/sink.raw" 2>"$work/parec.log" &
parec=$!
for _ in $(seq 600); do [ -s "$work/sink.raw" ] || ! kill -0 "$parec" 2>/dev/null && break; sleep 0.1; done
if [ ! -s "$work/sink.raw" ]; then
    echo "FAIL: the recording of the test sink did not begin: $(tail -c 1000 "$work/parec.log")"
    exit 1
fi
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_CACHE_HOME

# One record game, played from outside.
"$source/tests/install/play_to_the_end.sh" "$prefix/$bindir/pentaro" "Installed Player" "$work"
driven=$?
kill "$parec" 2>/dev/null; wait "$parec" 2>/dev/null; parec=

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$source/tests/install/played_game_checks.sh"
check_played "$work" "$driven"

module="$(realpath "$prefix")/$libdir/pentaro/pentaro_sound.so"
if [ ! -s "$work/maps" ]; then
    fail "no memory map was read while the game ran"
elif ! grep -qF " $module" "$work/maps"; then
    fail "the sound module was not loaded from $module; loaded: $(grep -o '/[^ ]*pentaro_sound[^ ]*' "$work/maps" | sort -u)"
fi
inventory >"$work/installed.after"
diff "$work/installed.before" "$work/installed.after" >"$work/installed.diff" ||
    fail "the game wrote into its install folder: $(head -c 1000 "$work/installed.diff")"

# The installed copy finds its WAV in the installed data folder; one that
# looked beside the program would find none there and play nothing.
peak=$(/usr/bin/python3 -c 'import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[:len(data) // 2 * 2])
print(max(map(abs, samples), default=-1))' "$work/sink.raw")
if [ "$peak" -lt 0 ]; then
    fail "nothing was recorded from the test sink: $(head -c 500 "$work/parec.log")"
elif [ "$peak" -lt 3277 ]; then # a tenth of full scale; the roll sound peaks near a half
    fail "the installed game's roll sound was not heard on the test sink (peak $peak of 32768)"
fi

# Last, as it needs the record's location rule: a record game lands in the user's data folder.
check_record "$work/boxes.txt" "$XDG_DATA_HOME/pentaro/HighScore.txt" "Installed Player"

[ "$failures" -eq 0 ] && echo "the installed game played a record game"
exit $((failures > 0))
