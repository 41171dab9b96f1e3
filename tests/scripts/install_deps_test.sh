#!/usr/bin/env bash
# scripts/install-deps against stand-ins for dpkg, apt and sudo (nothing is
# installed, every package is in the release): whenever the packages cannot
# be installed (no sudo rights, with a terminal or without; apt failing as
# root) it says how to install them in the README's words and runs no apt as
# the user; an install that works says what it installs and how it ended,
# with apt's chatter kept in the clone's build/install-deps.log.
# Usage: install_deps_test.sh SOURCE_DIR
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-install-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/clone/scripts" "$work/bin"
cp "$1/scripts/install-deps" "$work/clone/scripts/"
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1" && chmod +x "$work/bin/$1"; }
stub dpkg-query 'exit 1'
stub apt-cache 'echo "  Candidate: 1.0"'
stub id '[ "$1" = -u ] && echo "${FAKE_UID:-1000}" || exec /usr/bin/id "$@"'
stub sudo 'echo "Sorry, user player may not run sudo on this machine." >&2; exit 1'
# apt-get as dpkg is: many lines; "install" fails when FAKE_APT_FAILS is set.
stub apt-get 'echo "apt-get $*" >>"$CALLS"; seq 1 500 | sed "s/^/Unpacking package /"
  [ "$1" = install ] && [ -n "${FAKE_APT_FAILS:-}" ] && { echo "E: Unable to locate package clang-19"; exit 100; }; exit 0'
export CALLS=$work/calls PATH=$work/bin:$PATH
run() { (cd "$work/clone" && "$@") 2>&1; }

# (label, how it runs): an ordinary user with sudo but no rights, once at a
# terminal (sudo is asked) and once without one.
for how in terminal none; do
  rm -f "$CALLS"
  if [ $how = terminal ]; then
    # A terminal of its own (Python's pty: util-linux's script is not in
    # every release).
    out=$(run python3 -c 'import pty, sys; sys.exit(pty.spawn(sys.argv[1:]) >> 8)' scripts/install-deps --tests)
  else
    out=$(run scripts/install-deps --tests </dev/null)
  fi
  echo "--- a user without sudo rights, $how:"; echo "$out"
  grep -q "su -c 'scripts/install-deps --tests'" <<<"$out" || fail "$how: the message does not say how to install them"
  grep -q "missing for building, running and testing the game: [0-9]* Debian packages" <<<"$out" ||
    fail "$how: the missing packages are not counted"
  [ ! -e "$CALLS" ] || fail "$how: apt-get ran for a user sudo refused: $(cat "$CALLS")"
done

out=$(FAKE_UID=0 run scripts/install-deps --test-on)
status=$?
echo "--- as root, apt working:"; echo "$out"
[ $status -eq 0 ] || fail "a working install failed (exit $status)"
[ "$(wc -l <<<"$out")" -le 3 ] || fail "apt's output reached the terminal"
grep -q "installed the 1 Debian package for" <<<"$out" || fail "one package is not counted as one"
grep -q "Unpacking package 500" "$work/clone/build/install-deps.log" || fail "apt's output is not in build/install-deps.log"

out=$(FAKE_UID=0 FAKE_APT_FAILS=1 run scripts/install-deps --tests)
status=$?
echo "--- as root, apt failing:"; echo "$out"
[ $status -ne 0 ] || fail "a failed install was reported as success"
grep -q "E: Unable to locate package" <<<"$out" || fail "apt's reason is not shown"
grep -q "FAILED: apt-get could not install them (all its output: $work/clone/build/install-deps.log)" <<<"$out" ||
  fail "the failure does not name the log"
grep -q "once what apt says above is mended, run this again: scripts/install-deps --tests" <<<"$out" ||
  fail "the failure does not say how to install them"

[ $failures -eq 0 ] && echo "PASS" || exit 1
