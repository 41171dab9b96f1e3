#!/usr/bin/env bash
# The game ends within a second of its close while the sound's thread is
# stuck: here in the client library's read of a client configuration that is
# a FIFO with a writer that never writes, a read that never returns.
# Usage: stuck_exit_test.sh EXIT_AFTER_SOUND MODULE_FOLDER WAV
set -uo pipefail
program=$1 modules=$2 wav=$3
limit_ms=1000

work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-stuck.XXXXXX")
pid=
# A program that did not end is ended here, so that the failure leaves nothing behind.
trap '[ -z "$pid" ] || kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fifo="$work/client.conf"
mkfifo "$fifo"
mkdir -m 700 "$work/run"
exec 4<>"$fifo" # the writer: the program's open returns, and its read waits

# The program's id, its output, then its status once it has ended.
exec 3< <(
  env PULSE_CLIENTCONFIG="$fifo" XDG_RUNTIME_DIR="$work/run" PULSE_SERVER= \
    "$program" "$modules" "$wav" 500 2>"$work/stderr" &
  echo "$!"
  wait $!
  echo "status $?"
)
read -r pid <&3

# Whether the program holds the FIFO open.
reading() {
  local fd
  for fd in /proc/"$pid"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$fifo" ] && return 0
  done
  return 1
}
stuck=
for _ in $(seq 100); do reading && { stuck=yes; break; }; sleep 0.02; done
[ -n "$stuck" ] || { echo "FAIL: nothing read the client configuration: the sound's thread was never stuck"; exit 1; }

if ! read -r -t 10 closing <&3 || [ "$closing" != closing ]; then
  echo "FAIL: the program did not come to its close: ${closing:-nothing said}; $(head -c 500 "$work/stderr")"
  exit 1
fi
start=$(date +%s%N)
if ! read -r -t 10 status <&3; then
  echo "FAIL: the program had not ended 10 s after its close"
  exit 1
fi
took_ms=$((($(date +%s%N) - start) / 1000000))
echo "ended ${took_ms} ms after its close, $status"
[ "$status" = "status 0" ] || { echo "FAIL: $(head -c 500 "$work/stderr")"; exit 1; }
[ "$took_ms" -lt "$limit_ms" ] || { echo "FAIL: it took more than ${limit_ms} ms to end"; exit 1; }
