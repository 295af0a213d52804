#!/usr/bin/env bash
# vorne-uci's MultiPV and its weakened levels: the options refused out of
# range; MultiPV's lines distinct and in order of score, every legal move
# when there are fewer; a level's games repeated by a Seed, and different
# under another seed or none; its moves legal and a stopped search
# answered; and from UCI_Elo 1200 on, no mate in one missed or allowed.
# Usage: levels_test.sh VORNE_UCI (a command: "node vorne-uci.js" too)
set -u
engine=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1. Out of range or not a number: refused with the reason, the option
# unchanged; in range: silence.
cases=(
    "MultiPV|0|MultiPV takes a number of lines from 1 to 8; unchanged"
    "MultiPV|9|MultiPV takes a number of lines from 1 to 8; unchanged"
    "MultiPV|two|MultiPV takes a number of lines from 1 to 8; unchanged"
    "UCI_Elo|399|UCI_Elo takes a rating from 400 to 2200; unchanged"
    "UCI_Elo|2201|UCI_Elo takes a rating from 400 to 2200; unchanged"
    "UCI_Elo|99999999999|UCI_Elo takes a rating from 400 to 2200; unchanged"
    "Seed|-1|Seed takes a number from 0 (a new game each time) to 2147483647; unchanged"
    "UCI_LimitStrength|yes|UCI_LimitStrength is true or false; unchanged"
    "MultiPV|8|"
    "UCI_Elo|400|"
    "UCI_Elo|2200|"
    "Seed|2147483647|"
    "UCI_LimitStrength|TRUE|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name value reason <<<"$case"
    got=$(printf 'setoption name %s value %s\n' "$name" "$value" | $engine)
    want=${reason:+info string $reason}
    [ "$got" = "$want" ] && echo "ok   $name $value: ${reason:-taken}" || fail "$name $value: '$got', expected '$want'"
done
# The refused value changed nothing: MultiPV stays at 3 after 0.
lines=$(printf 'setoption name MultiPV value 3\nsetoption name MultiPV value 0\nposition startpos\ngo depth 4\n' | $engine |
    grep -c '^info depth 4 seldepth [0-9]* multipv ')
[ "$lines" = 3 ] && echo "ok   a refused MultiPV keeps the last one" || fail "MultiPV after a refused value: $lines lines at depth 4"

# 2. MultiPV: at each depth, lines 1..K with distinct first moves and
# scores that never rise; K is the number of legal moves when fewer.
# FEN | MultiPV | depth | lines expected
cases=(
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|4|8|4"
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1|3|3|3"
    "7k/8/8/8/8/8/8/K7 w - - 0 1|8|6|3"
    "7k/8/8/8/8/8/8/K5R1 b - - 0 1|8|4|1"
)
for case in "${cases[@]}"; do
    IFS='|' read -r fen k depth expected <<<"$case"
    output=$(printf 'setoption name MultiPV value %s\nposition fen %s\ngo depth %s\n' "$k" "$fen" "$depth" | $engine)
    verdict=$(awk -v expected="$expected" -v depth="$depth" '
        function value(kind, n) { return kind == "mate" ? (n > 0 ? 100000 - n : -100000 - n) : n }
        $1 == "info" && $4 == "seldepth" {
            d = $3; k = $7; v = value($9, $10); move = ""
            for (i = 11; i <= NF; i++) if ($i == "pv") { move = $(i + 1); break }
            if (k != count[d] + 1) bad = bad " depth " d ": line " k " after " count[d]
            if (k > 1 && v > last[d]) bad = bad " depth " d ": line " k " scores above line " k - 1
            if (seen[d, move]++) bad = bad " depth " d ": " move " twice"
            count[d] = k; last[d] = v
        }
        END {
            for (d = 1; d <= depth; d++) if (count[d] != expected) bad = bad " depth " d ": " count[d] " lines"
            print bad == "" ? "ok" : bad
        }' <<<"$output")
    best=$(sed -n 's/^bestmove //p' <<<"$output")
    first=$(grep "^info depth $depth seldepth [0-9]* multipv 1 " <<<"$output" | sed -E 's/.* pv ([^ ]+).*/\1/')
    if [ "$verdict" = ok ] && [ "$best" = "$first" ]; then
        echo "ok   MultiPV $k at depth $depth: $expected lines, in order; bestmove $best"
    else
        fail "MultiPV $k, $fen:$verdict; bestmove $best, first line $first"
    fi
done

# A level searches more lines than it shows: MultiPV's count, no more.
lines=$(printf 'setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1200\nsetoption name MultiPV value 2\nposition startpos\ngo depth 3\n' |
    $engine | grep -c '^info depth 3 seldepth [0-9]* multipv ')
[ "$lines" = 2 ] && echo "ok   MultiPV 2 at UCI_Elo 1200: 2 lines" || fail "MultiPV 2 at UCI_Elo 1200: $lines lines at depth 3"

# 3. A level's game against itself, ply by ply: Seed repeats it, another
# seed or none (0) changes it; each move is legal (the position command
# takes it without complaint).
play_game() {  # ELO SEED PLIES: the moves, one line
    local elo=$1 seed=$2 plies=$3 moves="" best line
    coproc ENGINE { $engine 2>&1; }
    printf 'setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value %s\nsetoption name Seed value %s\nucinewgame\n' \
        "$elo" "$seed" >&"${ENGINE[1]}"
    for ((ply = 0; ply < plies; ply++)); do
        printf 'position startpos moves%s\ngo wtime 60000 btime 60000 winc 1000 binc 1000\n' "$moves" >&"${ENGINE[1]}"
        best=
        while read -r line <&"${ENGINE[0]}"; do
            case $line in
                "bestmove "*) best=${line#bestmove }; break ;;
                "info string"*) echo "REFUSED: $line"; ;;
            esac
        done
        [ -n "$best" ] && [ "$best" != 0000 ] || break
        moves="$moves $best"
    done
    printf 'quit\n' >&"${ENGINE[1]}"
    wait "$ENGINE_PID" 2>/dev/null
    echo "$moves"
}
for elo in 400 1200; do
    first=$(play_game "$elo" 7 40)
    again=$(play_game "$elo" 7 40)
    other=$(play_game "$elo" 8 40)
    fresh1=$(play_game "$elo" 0 40)
    fresh2=$(play_game "$elo" 0 40)
    if [[ $first == *REFUSED* || $other == *REFUSED* || $fresh1 == *REFUSED* ]]; then
        fail "UCI_Elo $elo: a move refused: $first $other $fresh1"
    elif [ "$(wc -w <<<"$first")" -lt 20 ]; then
        fail "UCI_Elo $elo: the game stopped early: $first"
    elif [ "$first" != "$again" ]; then
        fail "UCI_Elo $elo, Seed 7: two games differ:$first /$again"
    elif [ "$first" = "$other" ] || [ "$fresh1" = "$fresh2" ]; then
        fail "UCI_Elo $elo: the same game under another seed or Seed 0"
    else
        echo "ok   UCI_Elo $elo: Seed 7 repeats its game, Seed 8 and Seed 0 change it"
    fi
done

# 4. A level answers stop with a legal move, and searches at all its
# levels give moves.
output=$(printf 'setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 2200\nposition startpos\ngo infinite\nstop\n' | $engine)
[[ $(tail -n 1 <<<"$output") =~ ^bestmove\ [a-h][1-8][a-h][1-8]$ ]] && echo "ok   go infinite and stop at UCI_Elo 2200" ||
    fail "stop at UCI_Elo 2200: $(tail -n 1 <<<"$output")"

# 5. From 1200 on a mate in one is played and none allowed, whatever the
# seed (a level below may miss either). FEN | the move it must play, or
# none: then any move after which the full search finds no mate in one
# for the opponent.
cases=(
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1|f3f7"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1|d1d8"
    # Black's rook mates on e1 unless the back rank gets air or a guard.
    "4r1k1/5ppp/8/8/8/8/5PPP/2R3K1 w - - 0 1|"
    "2r3k1/5ppp/8/8/8/2n5/5PPP/4R1K1 w - - 0 1|"
)
for elo in 1200 1800; do
    for case in "${cases[@]}"; do
        IFS='|' read -r fen must <<<"$case"
        bad=
        for seed in 1 2 3 4 5 6; do
            best=$(printf 'setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value %s\nsetoption name Seed value %s\nposition fen %s\ngo wtime 60000 btime 60000\n' \
                "$elo" "$seed" "$fen" | $engine | sed -n 's/^bestmove //p')
            if [ -n "$must" ]; then
                [ "$best" = "$must" ] || bad="$bad seed $seed: $best"
            elif printf 'position fen %s moves %s\ngo depth 3\n' "$fen" "$best" | $engine | grep -q ' score mate 1 '; then
                bad="$bad seed $seed: $best allows a mate"
            fi
        done
        [ -z "$bad" ] && echo "ok   UCI_Elo $elo, $fen: ${must:-no mate allowed}" || fail "UCI_Elo $elo, $fen:$bad"
    done
done

[ $failures -eq 0 ]
