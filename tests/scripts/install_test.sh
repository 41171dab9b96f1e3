#!/usr/bin/env bash
# make install's and make uninstall's scripts on a small CMake project laid
# out like the game: every listed file goes and is counted (CMake's manifest
# ends without a newline), the folders the install made go, a folder that
# still holds the record stays and says why, the folders that were there
# before stay and are named, and a file that cannot be removed fails the run.
# Usage: install_test.sh SOURCE_DIR
set -uo pipefail
scripts=$1/scripts
work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

installed=(bin/pentaro lib/pentaro/pentaro_sound.so share/pentaro/Rollsound.wav
  share/applications/io.github.pentaro.Pentaro.desktop share/icons/hicolor/48x48/apps/io.github.pentaro.Pentaro.png
  share/man/man6/pentaro.6.gz share/doc/pentaro/copyright)
mkdir -p "$work/project"
echo 'cmake_minimum_required(VERSION 3.25)
project(layout NONE)' >"$work/project/CMakeLists.txt"
for f in "${installed[@]}"; do
  touch "$work/project/$(basename "$f")"
  echo "install(FILES $(basename "$f") DESTINATION $(dirname "$f"))" >>"$work/project/CMakeLists.txt"
done
# Configured for PREFIX, as make install does.
configure() { cmake -S "$work/project" -B "$1" -DCMAKE_INSTALL_PREFIX="$2" >/dev/null || fail "cmake failed for $2"; }
tree_of() { (cd "$1" && find . | LC_ALL=C sort); }

# Into a home's ~/.local that has a share/applications with another program's menu entry.
export HOME=$work/home
root=$HOME/.local
mkdir -p "$root/share/applications"
echo other >"$root/share/applications/other.desktop"
echo 'if [ -d "$HOME/.local/bin" ] ; then PATH="$HOME/.local/bin:$PATH"; fi' >"$HOME/.profile"
before=$(tree_of "$HOME")
configure "$work/build" "$root"
out=$("$scripts/install" "$work/build" "" "$root" 2>&1)
status=$?
echo "--- make install into ~/.local:"; echo "$out" | grep -v '^-- '
[ $status -eq 0 ] || fail "the install failed (exit $status)"
grep -qF "start the game now with $root/bin/pentaro, or read the profile again (. ~/.profile)" <<<"$out" ||
  fail "the install does not say how to start the game in this login"
echo "7 Player" >"$root/share/pentaro/HighScore.txt"
# Installed again over itself: the folders the first one made are still its own.
"$scripts/install" "$work/build" "" "$root" >/dev/null 2>&1 || fail "the second install failed"
# An install that fails (its prefix under a file) leaves what the uninstall
# needs of the last one that did not.
touch "$work/a-file"
configure "$work/build" "$work/a-file/prefix"
"$scripts/install" "$work/build" "" "$work/a-file/prefix" >/dev/null 2>&1 && fail "an install under a file succeeded"
out=$("$scripts/uninstall" "$work/build" 2>&1)
status=$?
echo "--- make uninstall:"; echo "$out"
[ $status -eq 0 ] || fail "the uninstall failed (exit $status)"
grep -q "removed 7 of the 7 files" <<<"$out" || fail "the count of removed files is wrong"
after=$(tree_of "$HOME")
changed=$(diff <(echo "$before") <(echo "$after") | grep '^[<>]' |
  grep -v -e '^> ./.local/share/pentaro$' -e '^> ./.local/share/pentaro/HighScore.txt$')
[ -z "$changed" ] || fail "the tree after the uninstall is not the one before, but for the record:" $changed
grep -q "removed the folders that this install made in $root, and those in them: bin lib share/doc share/icons share/man$" <<<"$out" ||
  fail "the removed folders are not named, by the topmost"
grep -q "kept share/pentaro: it holds HighScore.txt$" <<<"$out" ||
  fail "the folder kept for the record is not named with what it holds"
grep -q "left the folders that were there before it, shared with other programs: share/applications$" <<<"$out" ||
  fail "the folder that was there before is not named"

# With DESTDIR into a prefix of the game's own (PREFIX=/opt/pentaro): nothing
# stays in DESTDIR, and a copy installed at PREFIX itself is not touched.
prefix=$work/opt/pentaro
configure "$work/build-opt" "$prefix"
"$scripts/install" "$work/build-opt" "$work/stage" "$prefix" >/dev/null 2>&1 || fail "the staged install failed"
[ -f "$work/stage$prefix/bin/pentaro" ] || fail "the staged install is not in DESTDIR"
mkdir -p "$prefix/bin" && echo "another copy" >"$prefix/bin/pentaro"
out=$("$scripts/uninstall" "$work/build-opt" 2>&1)
status=$?
echo "--- make uninstall of a staged install:"; echo "$out"
[ $status -eq 0 ] || fail "the uninstall of the staged install failed (exit $status)"
[ ! -e "$work/stage" ] || fail "the staging folder the install made is still there: $(find "$work/stage")"
grep -q "removed $work/stage, which this install made, with all that was in it$" <<<"$out" ||
  fail "the staging folder the install made is not named as itself"
[ -f "$prefix/bin/pentaro" ] || fail "the uninstall of a staged install removed the copy at PREFIX itself"

# A listed file that cannot be removed (a folder in its place, which stops
# rm as root too): the run fails and says why.
configure "$work/build" "$root"
"$scripts/install" "$work/build" "" "$root" >/dev/null 2>&1 || fail "the third install failed"
rm "$root/bin/pentaro" && mkdir "$root/bin/pentaro"
out=$("$scripts/uninstall" "$work/build" 2>&1)
status=$?
echo "--- a file that cannot be removed:"; echo "$out"
[ $status -ne 0 ] || fail "a file left in place was reported as success"
grep -q "removed 6 of the 7 files" <<<"$out" || fail "the count does not tell the file left in place"
grep -qi "is a directory" <<<"$out" || fail "the reason is not given"

out=$("$scripts/uninstall" "$work/nothing" 2>&1) && fail "an uninstall without a manifest succeeded"
grep -q "nothing was installed from this tree" <<<"$out" || fail "no manifest gives no clear message: $out"

[ $failures -eq 0 ] && echo "PASS" || exit 1
