#!/usr/bin/env bash
# The match runner (strength/match.sh) against stand-in engines
# (tests/support/stand_in_engine.mjs): a peer that dies, by a signal or
# with a status, or moves illegally, wins VORNE nothing and its games are
# played again, twice at most, then dropped; VORNE's own death, illegal
# move, false claim and loss on time count as its losses, are printed with
# "***", and fail a --strict run; a peer that loses on time loses; an
# engine that does not start stops the match before its first game.
#
# Usage: match_runner_test.sh BUILD_DIR (chess.js is installed under it)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD=$1
for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
stand_in="node $root/tests/support/stand_in_engine.mjs"
failures=0

# case NAME STATUS ENGINE OPPONENT TC PATTERN... : a 2-game --strict match
# of ENGINE (VORNE's side) against OPPONENT (each "PROTOCOL FAULT AFTER
# [--status N]") must exit with STATUS and print every PATTERN (an ERE; a
# leading "!" means it must not appear).
case_() {
    local name=$1 status=$2 engine=$3 opponent=$4 tc=$5
    shift 5
    local out got
    out=$("$root/strength/match.sh" --engine "$stand_in $engine" --engine-protocol "${engine%% *}" --engine-name VORNE \
        --opponent "$stand_in $opponent" --opponent-protocol "${opponent%% *}" --opponent-name PEER \
        --tc "$tc" --games 2 --concurrency 2 --strict 2>&1)
    got=$?
    local ok=1 pattern
    [ "$got" = "$status" ] || { echo "$name: exit status $got, not $status"; ok=0; }
    for pattern in "$@"; do
        if [ "${pattern:0:1}" = "!" ]; then
            ! grep -Eq -- "${pattern:1}" <<<"$out" || { echo "$name: printed /${pattern:1}/"; ok=0; }
        else
            grep -Eq -- "$pattern" <<<"$out" || { echo "$name: did not print /$pattern/"; ok=0; }
        fi
    done
    if [ "$ok" = 1 ]; then echo "ok: $name"; else failures=$((failures + 1)); echo "--- its output:"; echo "$out"; echo "---"; fi
}

# The games that a peer ended by a fault: three tries each, none scored.
replayed='played again \(replay 2 of at most 2\)'
dropped='VORNE - PEER: 0 games, \+0 =0 -0'

case_ "both play on" 0 "uci none 0" "uci none 0" 5+0 \
    'VORNE - PEER: 2 games' "VORNE's faults: 0" 'PEER: 0 faults' '!\*\*\*'
case_ "peer dies of a signal" 0 "uci none 0" "uci die 3" 5+0 \
    'not scored: PEER \((White|Black)\) died: signal SIGSEGV' "$replayed" 'dropped after the last replay' "$dropped" \
    'PEER: 6 faults \(games replayed\), 2 games dropped' '!\*\*\*'
case_ "peer exits with status 3" 0 "uci none 0" "uci die 1 --status 3" 5+0 \
    'died: exit status 3' "$dropped" '!\*\*\*'
case_ "peer moves illegally (UCI)" 0 "uci none 0" "uci illegal 2" 5+0 \
    'not scored: PEER \((White|Black)\) played the illegal move (e1e1|e8e8)' "$replayed" "$dropped"
case_ "peer moves illegally (xboard)" 0 "uci none 0" "xboard illegal 1" 5+0 \
    'played the illegal move' "$dropped"
case_ "peer moves 0000 with moves left" 0 "uci none 0" "uci claim 2" 5+0 \
    'played the illegal move 0000' "$dropped"
case_ "peer loses on time" 0 "uci none 0" "uci slow 2" 2+0 \
    'VORNE - PEER: 2 games, \+2 =0 -0' '(White|Black) loses on time' '2 losses on time' '!\*\*\*'
case_ "VORNE dies" 1 "uci die 3" "uci none 0" 5+0 \
    "\*\*\* VORNE's FAULT in game [12] \(died\): died: signal SIGSEGV" 'VORNE - PEER: 2 games, \+0 =0 -2' '!not scored' \
    '--strict: failing'
case_ "VORNE moves illegally" 1 "uci illegal 2" "uci none 0" 5+0 \
    "\*\*\* VORNE's FAULT .*\(illegal move\)" 'VORNE - PEER: 2 games, \+0 =0 -2'
case_ "VORNE claims falsely (xboard)" 1 "xboard claim 2" "xboard none 0" 5+0 \
    "\*\*\* VORNE's FAULT .*\(false claim\): claimed (1-0|0-1)" 'VORNE - PEER: 2 games, \+0 =0 -2'
case_ "VORNE loses on time" 1 "uci slow 2" "uci none 0" 2+0 \
    '\*\*\* VORNE LOST ON TIME in game [12]' 'VORNE - PEER: 2 games, \+0 =0 -2' 'losses on time: 2'

# A command that does not run stops the match before any game.
out=$("$root/strength/match.sh" --engine "$root/no-such-engine" --opponent "$stand_in uci none 0" --games 2 2>&1)
status=$?
if [ "$status" = 2 ] && grep -q 'does not start: died: exit status 127' <<<"$out" && ! grep -q '^\[' <<<"$out"; then
    echo "ok: an engine that does not start"
else
    echo "an engine that does not start: exit status $status"; echo "$out"; failures=$((failures + 1))
fi

# A usage error is told apart from a match's result.
"$root/strength/match.sh" --engine x --tc nonsense >/dev/null 2>&1
status=$?
if [ "$status" = 2 ]; then echo "ok: usage error"; else echo "usage error: exit status $status, not 2"; failures=$((failures + 1)); fi

[ "$failures" = 0 ] || { echo "$failures cases failed"; exit 1; }
