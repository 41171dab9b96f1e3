#!/usr/bin/env bash
# Two tiny packages built with dpkg-deb, given to compare-packages by
# relative paths as make test gives them: the same bytes pass, and a file
# that changed and one added fail and are named.
# Usage: compare_packages_test.sh SOURCE_DIR
set -uo pipefail
compare=$1/scripts/compare-packages
work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A package of two files, the second one's text the argument; a third
# file when there is a third argument.
package() {
  local tree=$work/tree-$1
  mkdir -p "$tree/DEBIAN" "$tree/usr/share/demo"
  printf 'Package: demo\nVersion: 1\nArchitecture: all\nMaintainer: Test <test@example.org>\nDescription: demo\n' \
    >"$tree/DEBIAN/control"
  echo same >"$tree/usr/share/demo/a.txt"
  echo "$2" >"$tree/usr/share/demo/b.txt"
  [ -z "${3:-}" ] || echo "$3" >"$tree/usr/share/demo/c.txt"
  find "$tree" -exec touch -h -d @1700000000 {} +
  mkdir -p "$work/$1"
  SOURCE_DATE_EPOCH=1700000000 dpkg-deb --root-owner-group -Zgzip --build "$tree" "$work/$1/demo.deb" >/dev/null
}
package one "first text"
package two "first text"
package three "the other, longer text" "a file of its own"
cd "$work" || exit 1

out=$("$compare" one/demo.deb two/demo.deb 2>&1)
status=$?
echo "--- the same package twice:"; echo "$out"
[ $status -eq 0 ] || fail "two identical packages were reported as different (exit $status)"

out=$("$compare" one/demo.deb three/demo.deb 2>&1)
status=$?
echo "--- a file changed, another added:"; echo "$out"
[ $status -eq 1 ] || fail "a difference gave exit $status, not 1"
grep -q 'data/usr/share/demo/b.txt differs' <<<"$out" || fail "the report does not name the file that differs"
grep -q 'data/usr/share/demo/c.txt is only in the second' <<<"$out" || fail "the report does not name the file only in one"
grep -Eq '^ +first: .* \./usr/share/demo/b\.txt$' <<<"$out" || fail "the list of the package's files leaves out the one that changed"
! grep -q 'data/usr/share/demo/a.txt' <<<"$out" || fail "the report names a file that is the same in both"
! grep -qi 'no such file' <<<"$out" || fail "the report stumbled over a path"

[ $failures -eq 0 ] && echo "PASS" || exit 1
