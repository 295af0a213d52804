#!/usr/bin/env bash
# Deaths provoked in real XBoard matches (tests/support/dying_engine.sh
# kills an engine with SIGSEGV at a chosen moment; a UCI peer behind polyglot
# too, when both are installed), and how the match test
# and strength/run_match.sh take them: a game that the peer ended by dying
# is not counted and is played again, twice at most; a death of VORNE fails
# the test at once. Short games: 4 s + 0.1 s a move.
#
# Usage: peer_deaths_xboard_test.sh VORNE_BINARY
# Exit status 77 (a skip for CTest) when xboard, Xvfb or fairymax is missing.
set -u
export LC_ALL=C
export PATH="$PATH:/usr/games"
root=$(cd "$(dirname "$0")/.." && pwd)
vorne=${1:?usage: peer_deaths_xboard_test.sh VORNE_BINARY}
case $vorne in /*) ;; *) vorne="$PWD/$vorne" ;; esac
for tool in xboard Xvfb fairymax; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dying=$root/tests/support/dying_engine.sh
failures=0

# Runs a case: its output must match every pattern that starts with "+",
# none that starts with "-", and it must end with STATUS.
run_case() {  # NAME STATUS PATTERN... -- COMMAND...
    local name=$1 want=$2 pattern problem=""
    local -a patterns=()
    shift 2
    while [ "$1" != -- ]; do patterns+=("$1"); shift; done
    shift
    rm -f "$tmp/once"
    "$@" >"$tmp/out" 2>&1 </dev/null
    local status=$?
    [ "$status" = "$want" ] || problem="exit status $status, not $want"
    for pattern in "${patterns[@]}"; do
        case $pattern in
            +*) grep -Eq -- "${pattern#+}" "$tmp/out" || problem="no line /${pattern#+}/" ;;
            -*) ! grep -Eq -- "${pattern#-}" "$tmp/out" || problem="a line /${pattern#-}/" ;;
        esac
    done
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem"; sed 's/^/    /' "$tmp/out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

match_test() {  # GAMES OPPONENT [VORNE]
    MATCH_GAMES=$1 MATCH_BASE=0:04 MATCH_OPPONENT=$2 "$root/tests/xboard_match_test.sh" "${3:-$vorne}"
}

# The death Fairy-Max dies: at "computer", before its first move. XBoard ends
# the game with "Error writing to second chess program" for VORNE (and
# tools/peer.sh's words are added when XBoard read them before it ended it).
run_case "peer dies before its first move" 0 \
    '+^died game 1: VORNE - Fairy-Max 1-0 \{Error writing to second chess program(; peer died: dying_engine.sh, signal 11 \(SEGV\))?\}' \
    '+^the opponent died: XBoard starts again from game 1 \(replay 1 of at most 2\)$' \
    '+^ok   game 1: VORNE - Fairy-Max' '+^PASSED: 1 games, no fault of VORNE; games played again after the peer died: 1$' \
    -- match_test 1 "$dying --once $tmp/once computer fairymax"
# While it thinks: XBoard waits for its move and scores a loss on time.
run_case "peer dies while it thinks" 0 \
    '+^died game 1: VORNE - Fairy-Max 1-0 \{White wins on time; peer died: dying_engine.sh, signal 11 \(SEGV\)\}' \
    '+^ok   game 1: VORNE - Fairy-Max' \
    -- match_test 1 "$dying --once $tmp/once 3 fairymax"
# Between games, at the first game's "result": the second game is played by
# a fresh XBoard, VORNE still Black.
run_case "peer dies between two games" 0 \
    '+^the opponent died: XBoard starts again from game 2 ' '+^ok   game 2: Fairy-Max - VORNE ' '-^died ' \
    -- match_test 2 "$dying --once $tmp/once result fairymax"
run_case "peer dies at every start" 1 \
    '+FAIL: the match stopped early: the opponent died in game 1 3 times' '-^ok ' \
    -- match_test 1 "$dying computer fairymax"
# A UCI peer behind polyglot dies at its first "go": polyglot says so
# (pipex_exit) and lives on; XBoard scores a loss on time, which is no win.
if command -v polyglot >/dev/null && command -v stockfish >/dev/null; then
    printf '#!/bin/sh\nexec %q --once %q go stockfish\n' "$dying" "$tmp/once" >"$tmp/dying-stockfish"
    chmod +x "$tmp/dying-stockfish"
    run_case "UCI peer dies behind polyglot" 0 \
        '+^died game 1: VORNE - .* \{White wins on time; peer died: .*dying-stockfish: child terminated with signal 11\}' \
        '+^ok   game 1: VORNE - ' '+games played again after the peer died: 1$' \
        -- match_test 1 "polyglot -noini -ec $tmp/dying-stockfish"
fi
# VORNE dies while it thinks: a loss on time, not played again.
printf '#!/bin/sh\nexec %q 3 %q\n' "$dying" "$vorne" >"$tmp/vorne-dies"
chmod +x "$tmp/vorne-dies"
run_case "VORNE dies while it thinks" 1 \
    '+^FAIL game 1: VORNE - Fairy-Max 0-1 \{Black wins on time\}' '-starts again' \
    -- match_test 1 fairymax "$tmp/vorne-dies"
# make match's script: the line and the score say it, the game is replayed.
run_case "run_match.sh, peer dies before its first move" 0 \
    '+^game 1/2: VORNE - .* 1-0 \{Error writing to second chess program(; peer died: .*)?\}: not counted, .* died \(no win for VORNE\)$' \
    '+^game 2/2: ' '+: 2 games scored \(left out: 1 that .* ended by dying: no win for VORNE\)$' \
    -- "$root/strength/run_match.sh" "$vorne" "$dying --once $tmp/once computer fairymax" 2 0:04+0.1

[ "$failures" = 0 ] || { echo "FAILED: $failures cases"; exit 1; }
echo "peer deaths in XBoard: all cases passed"
