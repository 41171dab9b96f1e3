#!/usr/bin/env bash
# Copies the build's game folder (the game, its sound module and its sound)
# to a folder whose name is not UTF-8, plays one record game of the copy
# from outside over the accessibility bus, and checks that the record lands
# beside the copy, that the copy loaded its own sound module, and that the
# user's data folder stays empty.
# Usage: portable_copy_test.sh BIN_DIR SOURCE_DIR
set -uo pipefail
bin=$1 source=$2
skip=77
export LC_ALL=C # file names are bytes here

if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no X server (DISPLAY is unset); run under scripts/with-test-env"
    exit $skip
fi
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher setpriv; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-portable.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy="$work/caf"$'\xe9'" copy"
mkdir -p "$copy"
cp "$bin/pentaro" "$bin/pentaro_sound.so" "$bin/Rollsound.wav" "$copy/"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/pulse/native" ]; then
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
fi
export XDG_RUNTIME_DIR="$work/run" # an accessibility bus of its own
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_CACHE_HOME

"$source/tests/install/play_to_the_end.sh" "$copy/pentaro" "Portable Player" "$work"
driven=$?

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$source/tests/install/played_game_checks.sh"
check_played "$work" "$driven"
grep -qF " $copy/pentaro_sound.so" "$work/maps" 2>/dev/null ||
    fail "the copy did not load its own sound module; loaded: $(grep -ao '/[^ ]*pentaro_sound[^ ]*' "$work/maps" | sort -u)"

check_record "$work/boxes.txt" "$copy/HighScore.txt" "Portable Player" \
    "the copy's folder holds: $(ls "$copy" | tr '\n' ' ')"
[ -z "$(ls -A "$XDG_DATA_HOME" 2>/dev/null)" ] || fail "the copy wrote into the data folder: $(find "$XDG_DATA_HOME")"
[ "$(find "$work" -maxdepth 1 -name 'caf*' | wc -l)" -eq 1 ] || fail "a second folder appeared beside the copy"

[ "$failures" -eq 0 ] && echo "the portable copy played a record game and kept it beside itself"
exit $((failures > 0))
