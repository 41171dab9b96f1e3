# Sourced by the tests that play a record game to its end with
# play_to_the_end.sh: how the game went, and the record it kept. The caller
# defines fail MESSAGE.

# check_played WORK DRIVEN: the game was played to its end from outside
# (DRIVEN, play_to_the_end.sh's status) and ended well. A failure carries the
# game's own output whole, or says that it wrote none, and names the signal
# that ended it.
check_played() {
    local work=$1 driven=$2 rc how
    echo "--- the boxes the game showed:"
    cat "$work/boxes.txt" 2>/dev/null
    [ "$driven" -eq 0 ] || fail "the game could not be played to its end from outside"
    rc=$(cat "$work/game.rc" 2>/dev/null || echo none)
    [ "$rc" = 0 ] && return
    case $rc in
    none) how="no exit status was noted (play_to_the_end.sh did not get so far)" ;;
    *) how="exit status $rc" ;;
    esac
    if [ "$rc" != none ] && [ "$rc" -gt 128 ]; then
        how+=" (signal $(kill -l "$((rc - 128))" 2>/dev/null || echo "$((rc - 128))"))"
    fi
    if [ -s "$work/game.log" ]; then
        fail "the game ended with $how; its output ($work/game.log, its last 4000 bytes):"
        tail -c 4000 "$work/game.log" | sed 's/^/  | /'
    elif [ -e "$work/game.log" ]; then
        fail "the game ended with $how, and wrote nothing on its output or error"
    else
        fail "the game ended with $how; it was never started (no $work/game.log)"
    fi
    if [ -s "$work/a11y.log" ]; then
        echo "--- its accessibility bus said:"
        tail -c 2000 "$work/a11y.log" | sed 's/^/  | /'
    fi
}

# check_record BOXES RECORD PLAYER [WHAT]: the record at RECORD holds PLAYER
# and the final score the box in BOXES showed, as one line ending in CR LF.
# WHAT is said when there is none (what the folder holds, say).
check_record() {
    local boxes=$1 record=$2 player=$3 what=${4:-}
    local score
    score=$(sed -n 's/^Game over, you have \([0-9]*\) points!.*/\1/p' "$boxes")
    if grep -q "could not be saved" "$boxes"; then
        fail "the record was not saved: $(grep 'could not be saved' "$boxes")"
    fi
    if [ -z "$score" ]; then
        fail "no final score was shown"
    elif [ ! -f "$record" ]; then
        fail "no record at $record${what:+; $what}"
    elif ! printf '"%s",%s\r\n' "$player" "$score" | cmp -s - "$record"; then
        fail "the record at $record reads '$(cat -A "$record")', expected \"$player\",$score and CR LF"
    fi
}
