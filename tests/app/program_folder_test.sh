#!/usr/bin/env bash
# The folder the game finds itself in, with /proc and in a mount namespace of
# the test's own whose /proc is empty: started by an absolute path, a
# relative one, a symbolic link, a PATH search and through the dynamic loader
# (as a copy on a folder mounted noexec is started), from a folder whose name
# is not UTF-8. Links lead to the folder of the file itself, as /proc's do.
# Usage: program_folder_test.sh PROBE with|without   (/proc)
set -uo pipefail
probe=$1 proc=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pentaro-folder.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

folder="$work/caf$(printf '\351')"
mkdir -p "$folder" "$work/links" "$work/elsewhere"
cp "$probe" "$folder/probe"
ln -s "$folder/probe" "$work/links/probe"

# The loader the probe names (the line of ldd without "=>" that is a path).
loader=$(ldd "$probe" | awk '$1 ~ /^\// && $2 ~ /^\(0x/ { print $1 }')
[ -x "$loader" ] || { echo "FAIL: no dynamic loader found in: $(ldd "$probe")"; exit 1; }

# Root makes the namespace itself; anyone else in a user namespace, where allowed.
if [ "$(id -u)" -eq 0 ]; then ns=(unshare --mount); else ns=(unshare --user --map-root-user --mount); fi
if [ "$proc" = without ] && ! "${ns[@]}" true 2>"$work/ns.err"; then
    echo "SKIPPED: no mount namespace to hide /proc in: $(cat "$work/ns.err")"
    exit 77
fi

# proc: with or without; then the folder to start in, and the command.
found() {
    local proc=$1 from=$2; shift 2
    if [ "$proc" = with ]; then
        (cd "$from" && exec "$@")
    else
        # /proc hidden under an empty folder; the check fails the run if not.
        "${ns[@]}" sh -c 'mount -t tmpfs none /proc && ! [ -e /proc/self ] && cd "$1" && shift && exec "$@"' \
            sh "$from" "$@"
    fi
}
while IFS=';' read -r what from cmd; do
    read -r -a argv <<<"$cmd"
    got=$(found "$proc" "$from" "${argv[@]}" 2>&1)
    [ "$got" = "$folder" ] || fail "$what, $proc /proc: '$got', expected '$folder'"
done <<EOF_TABLE
an absolute path;$work/elsewhere;$folder/probe
a relative path from its folder;$folder;./probe
a relative path from elsewhere;$work/elsewhere;../links/../$(basename "$folder")/probe
a symbolic link;$work/elsewhere;../links/probe
a PATH search, a relative entry;$work/elsewhere;env PATH=../links probe
the dynamic loader, a relative path;$folder;$loader ./probe
the dynamic loader, a link from elsewhere, another argv[0];$work/elsewhere;$loader --argv0 /bin/sh ../links/probe
EOF_TABLE
[ "$failures" -eq 0 ] || exit 1
echo "the program's folder was found in every case, $proc /proc"
