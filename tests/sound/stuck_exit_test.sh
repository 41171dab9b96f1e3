#!/usr/bin/env bash
# The game ends, and with status 0, after its close while the sound's thread
# is stuck in a read that never returns (how soon is a goal of its own, 1 s,
# which bench/SoundHandOverBench.cpp measures: on a starved machine the end
# is late, not lost, and a test fails on what is lost):
#   config  the client library's read of a client configuration that is a
#           FIFO with a writer that never writes;
#   disk    the roll sound's own file, on a filesystem whose reads hang
#           (tests/sound/stalled_disk.py, in user space).
# Usage: stuck_exit_test.sh config|disk EXIT_AFTER_SOUND MODULE_FOLDER WAV
set -uo pipefail
case=$1 program=$2 modules=$3 wav=$4
limit_s=30
here=$(dirname "$0")

work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-stuck.XXXXXX")
pid= disk=
# A program that did not end is ended here, then the disk (its stuck read
# returns once the filesystem is gone), so that a failure leaves nothing behind.
cleanup() {
  [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null
  if [ -n "$disk" ]; then
    fusermount -u -z "$work/disk" 2>/dev/null || umount -l "$work/disk" 2>/dev/null
    kill -9 "$disk" 2>/dev/null # its stuck read keeps it from ending on a plain kill
    wait "$disk" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
env=(XDG_RUNTIME_DIR="$work/run" PULSE_SERVER=)

case $case in
  config)
    fifo="$work/client.conf"
    mkfifo "$fifo"
    exec 4<>"$fifo" # the writer: the program's open returns, and its read waits
    env+=(PULSE_CLIENTCONFIG="$fifo")
    # The program holds the FIFO open once the client library reads it.
    stuck() {
      local fd
      for fd in /proc/"$pid"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$fifo" ] && return 0
      done
      return 1
    }
    ;;
  disk)
    [ -e /dev/fuse ] || { echo "SKIP: no /dev/fuse here: a disk that hangs cannot be made"; exit 77; }
    mkdir "$work/disk"
    /usr/bin/python3 "$here/stalled_disk.py" "$wav" "$work/read-begun" "$work/disk" -f 2>"$work/disk.log" &
    disk=$!
    for _ in $(seq 100); do [ -e "$work/disk/Rollsound.wav" ] && break; sleep 0.05; done
    if [ ! -e "$work/disk/Rollsound.wav" ]; then
      if grep -q "No module named 'fuse'" "$work/disk.log"; then
        echo "FAIL: Python's fuse module is missing (scripts/install-deps --tests installs python3-fuse)"
        exit 1
      fi
      echo "SKIP: a filesystem in user space cannot be mounted here: $(head -c 300 "$work/disk.log")"
      exit 77
    fi
    wav="$work/disk/Rollsound.wav"
    stuck() { [ -e "$work/read-begun" ]; }
    ;;
  *)
    echo "usage: $0 config|disk EXIT_AFTER_SOUND MODULE_FOLDER WAV" >&2
    exit 2
    ;;
esac

# The program's id, its output, then its status once it has ended.
exec 3< <(
  env "${env[@]}" "$program" "$modules" "$wav" 500 2>"$work/stderr" &
  echo "$!"
  wait $!
  echo "status $?"
)
read -r pid <&3

stuck_seen=
for _ in $(seq 1500); do stuck && { stuck_seen=yes; break; }; sleep 0.02; done # up to 30 s
[ -n "$stuck_seen" ] || { echo "FAIL: nothing began the read that hangs: the sound's thread was never stuck"; exit 1; }

if ! read -r -t "$limit_s" closing <&3 || [ "$closing" != closing ]; then
  echo "FAIL: the program did not come to its close: ${closing:-nothing said}; $(head -c 500 "$work/stderr")"
  exit 1
fi
start=$(date +%s%N)
if ! read -r -t "$limit_s" status <&3; then
  echo "FAIL: the program had not ended ${limit_s} s after its close"
  exit 1
fi
took_ms=$((($(date +%s%N) - start) / 1000000))
pid=
echo "$case: ended ${took_ms} ms after its close, $status"
[ "$status" = "status 0" ] || { echo "FAIL: $(head -c 500 "$work/stderr")"; exit 1; }
