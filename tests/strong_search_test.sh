#!/usr/bin/env bash
# vorne-uci's strong search (its default): its fingerprint, the bench node
# count pinned in strong_bench_nodes.txt; the same search every time after
# ucinewgame; mates it must find by a given depth (one by a side with pawns
# alone, where a null move would be unsound); draws it must see inside the
# search (a perpetual check, the fifty-move rule); and Hash resized and the
# table cleared between searches.
# Usage: strong_search_test.sh VORNE_UCI (a command: "node vorne-uci.js" too)
set -u
engine=$1
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The search's lines without the figures that depend on the clock.
untimed() { sed -E 's/ (nps|time) [0-9]+//g'; }

# 1. The fingerprint.
expected=$(cat "$here/strong_bench_nodes.txt")
nodes=$(echo bench | $engine | sed -n 's/^Nodes searched  : //p')
[ "$nodes" = "$expected" ] && echo "ok   bench: $nodes nodes" || fail "bench: $nodes nodes, expected $expected"

# 2. Determinism: the same search after ucinewgame, within one run and
# between two runs.
search='position startpos moves e2e4 c7c5 g1f3 d7d6\ngo depth 11\n'
first=$(printf "ucinewgame\n$search" | $engine | untimed)
twice=$(printf "ucinewgame\n$search""ucinewgame\n$search" | $engine | untimed)
[ -n "$first" ] && [ "$twice" = "$first"$'\n'"$first" ] && [ "$(printf "ucinewgame\n$search" | $engine | untimed)" = "$first" ] &&
    echo "ok   the same search after ucinewgame: $(tail -n 1 <<<"$first")" || fail "searches differ after ucinewgame"

# 3. Mates and draws: FEN | depth | the last depth's score | bestmove.
cases=(
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1|4|mate 1|f3f7"
    # The rooks mate in two by Rb7 or by Ra7: either move.
    "6k1/8/8/8/8/8/1R6/R5K1 w - - 0 1|6|mate 2|"
    "7k/6pp/8/8/8/8/r4q2/4Q2K w - - 0 1|6|mate 2|e1e8"
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1|14|mate 2|g3g6"
    "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1|8|mate 3|f8c5"
    "7k/5K2/6P1/8/8/8/8/8 w - - 0 1|8|mate 3|g6g7"
    "7k/p4K2/8/8/8/8/8/R7 b - - 0 1|4|mate -1|"
    "6k1/6p1/6Q1/8/8/8/qr6/7K w - - 0 1|14|cp 0|g6e8"
    "7k/8/8/8/8/8/8/KQ6 w - - 99 80|10|cp 0|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r fen depth score move <<<"$case"
    output=$(printf 'position fen %s\ngo depth %s\n' "$fen" "$depth" | $engine)
    last=$(grep ' score ' <<<"$output" | tail -n 1)
    best=$(sed -n 's/^bestmove //p' <<<"$output")
    if [[ $last != *" score $score "* ]] || { [ -n "$move" ] && [ "$best" != "$move" ]; }; then
        fail "$fen at depth $depth: expected $score and ${move:-any move}, got '$last', bestmove $best"
    else
        echo "ok   $fen: $score, bestmove $best"
    fi
done

# 4. The table resized, cleared and refused between searches: every
# search still answers with a legal move, and a refused size changes nothing.
output=$(printf '%s\n' "setoption name Hash value 1" "position startpos" "go depth 8" \
    "setoption name Hash value 64" "go depth 8" "setoption name Clear Hash" "go depth 8" \
    "setoption name Hash value 0" "setoption name Hash value 99999" "go depth 6" | $engine)
[ "$(grep -c '^bestmove [a-h][1-8][a-h][1-8]$' <<<"$output")" = 4 ] &&
    [ "$(grep -c '^info string Hash takes a number of MB from 1 to ' <<<"$output")" = 2 ] &&
    echo "ok   Hash resized and cleared between searches" || fail "Hash: $output"

[ $failures -eq 0 ]
