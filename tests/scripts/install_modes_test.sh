#!/usr/bin/env bash
# The game's own install rules, run from this build into a scratch DESTDIR
# under the umask of a Debian 13 user (0002): every folder the install makes
# is 0755, the program 0755, every other file 0644, as in a Debian package
# and as the rest of /usr/local and ~/.local are. And the menu entry of an
# install outside /usr and /usr/local (here a home with a space in its name)
# starts the game by its full path, quoted, and desktop-file-validate accepts
# it; under /usr it names the game alone.
# Usage: install_modes_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-install-modes.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
entry=share/applications/io.github.pentaro.Pentaro.desktop

umask 0002
install_into() { # DESTDIR PREFIX
  DESTDIR=$1 cmake --install "$build" --prefix "$2" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "the install into $1$2 failed"; }
}
prefix="$work/home of player/.local"
install_into "$work/stage" "$prefix"
root=$work/stage$prefix
[ -x "$root/bin/pentaro" ] || fail "no game at $root/bin/pentaro"
wrong=$(cd "$work/stage" && find . -mindepth 1 \( -type d ! -perm 0755 \) -o \
  \( -type f -path "*/bin/*" ! -perm 0755 \) -o \( -type f ! -path "*/bin/*" ! -perm 0644 \) |
  LC_ALL=C sort | xargs -r stat -c '%A %n')
[ -z "$wrong" ] || fail "under umask 0002 the install left these modes:" $'\n'"$wrong"

exec_line=$(grep '^Exec=' "$root/$entry")
echo "the menu entry in ~/.local: $exec_line"
[ "$exec_line" = "Exec=\"$prefix/bin/pentaro\"" ] || fail "the menu entry does not name the game by its full path"
desktop-file-validate "$root/$entry" || fail "desktop-file-validate rejects the menu entry"

install_into "$work/system" /usr
exec_line=$(grep '^Exec=' "$work/system/usr/$entry")
[ "$exec_line" = "Exec=pentaro" ] || fail "under /usr the menu entry reads $exec_line"

[ $failures -eq 0 ] && echo "PASS" || exit 1
