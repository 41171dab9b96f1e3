#!/usr/bin/env bash
# Runs a command on a Wayland desktop of its own: a headless weston with the
# desktop shell, which leaves window frames to the programs, in a runtime
# folder of its own so that it meets no other compositor; torn down after.
# Exits 77 (skipped) when weston is not installed or cannot start here.
# Usage: with_weston.sh COMMAND [ARGS...]
set -euo pipefail
if ! command -v weston >/dev/null 2>&1; then
  echo "SKIP: weston is not installed (Debian package weston; scripts/install-deps --tests installs it)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-weston.XXXXXX")
unshare_pid=
# unshare holds off TERM while it waits for weston, so weston itself is
# ended; unshare then leaves with it. KILL after two seconds if need be.
cleanup() {
  if [ -n "$unshare_pid" ]; then
    weston_pid=$(pgrep -P "$unshare_pid" || true)
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    for _ in $(seq 20); do
      kill -0 "$unshare_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$unshare_pid" 2>/dev/null || true
    wait "$unshare_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"

# In a PID namespace of its own, so that its helper programs end with it and
# none is left for another to reap.
XDG_RUNTIME_DIR="$work/run" unshare -Upf --map-current-user --kill-child=TERM weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
  --shell=desktop-shell.so --no-config --idle-time=0 --socket=wayland-test >"$work/weston.log" 2>&1 &
unshare_pid=$!
for _ in $(seq 100); do
  [ -S "$work/run/wayland-test" ] && break
  kill -0 "$unshare_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$work/run/wayland-test" ]; then
  echo "SKIP: weston could not start here; its log says why:"
  cat "$work/weston.log"
  exit 77
fi

# The command shares weston's runtime folder, and so meets no other desktop.
export XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
unset DISPLAY
status=0
"$@" || status=$?
exit "$status"
