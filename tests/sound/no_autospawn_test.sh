#!/usr/bin/env bash
# Where no sound server runs, the game plays nothing and starts none, even
# with a client configuration that asks for one to be started (autospawn).
# The client library never starts one for root, so as root the program runs
# as another user; the same configuration, used by pactl, must start the
# stand-in server, or this test cannot see a start at all.
# Usage: no_autospawn_test.sh EXIT_AFTER_SOUND MODULE_FOLDER WAV
set -uo pipefail
program=$1 modules=$2 wav=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-autospawn.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The programs are copied where that user can read them.
cp "$program" "$modules/pentaro_sound.so" "$wav" "$work/"
mkdir -m 700 "$work/run" "$work/home"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$work/run" "$work/home"
# The stand-in server only says it was started.
cat >"$work/fake-server" <<SERVER
#!/bin/sh
echo "\$0 \$*" >"$work/run/started"
SERVER
chmod 755 "$work/fake-server"
printf 'autospawn = yes\ndaemon-binary = %s\n' "$work/fake-server" >"$work/client.conf"
chmod 644 "$work/client.conf"

in_env() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" PULSE_CLIENTCONFIG="$work/client.conf" \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} "${as_user[@]}" "$@"
}

# It rolls, gives the client library a second and a half, and ends.
in_env "$work/$(basename "$program")" "$work" "$work/$(basename "$wav")" 1500 >"$work/out" 2>&1
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status: $(head -c 500 "$work/out")"; exit 1; }
if [ -e "$work/run/started" ]; then
  echo "FAIL: the game started a sound server: $(cat "$work/run/started")"
  exit 1
fi

in_env timeout 10 pactl info >/dev/null 2>&1
if [ ! -e "$work/run/started" ]; then
  echo "FAIL: pactl did not start the stand-in server either: this test cannot see a start"
  exit 1
fi
echo "the game started no sound server; pactl, with the same configuration, did"
