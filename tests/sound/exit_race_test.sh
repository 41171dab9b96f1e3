#!/usr/bin/env bash
# Ends a program that has just played the roll sound, many times over, at
# moments spread over the sound and just past it: every run must end with
# status 0. A sound-server thread that races the exit crashes now and then
# (a few in a hundred runs), so one crash fails the test.
# Usage: exit_race_test.sh EXIT_AFTER_SOUND MODULE_FOLDER WAV [RUNS]
set -uo pipefail
program=$1 modules=$2 wav=$3 runs=${4:-300}

if [ -z "${PENTARO_TEST_SINK:-}" ]; then
    echo "SKIP: PENTARO_TEST_SINK is not set: without a sound server there is no thread to race"
    exit 77
fi
pactl info >/dev/null 2>&1 || { echo "FAIL: the test sound server does not answer"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-exit.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Four at a time; the sound lasts half a second, so 0 to 700 ms covers its start, middle and end.
seq "$runs" | xargs -P 4 -I{} sh -c '
    delay=$(( ({} * 37) % 700 ))
    "$0" "$1" "$2" "$delay" >"$3/{}.log" 2>&1
    echo "$? $delay" >"$3/{}.rc"' "$program" "$modules" "$wav" "$work"

failed=0
for rc in "$work"/*.rc; do
    read -r code delay <"$rc"
    if [ "$code" != 0 ]; then
        failed=$((failed + 1))
        echo "FAIL: ended after ${delay} ms with status $code: $(head -c 500 "${rc%.rc}.log")"
    fi
done
count=$(ls "$work"/*.rc | wc -l)
[ "$count" -eq "$runs" ] || { echo "FAIL: $count of $runs runs reported"; exit 1; }
echo "$((runs - failed)) of $runs runs ended cleanly"
[ "$failed" -eq 0 ]
