#!/usr/bin/env bash
# The levels (UCI_LimitStrength, UCI_Elo) measured: each level plays
# Stockfish 15.1 held to the UCI_Elo anchors near it, and below the lowest
# anchor the level 200 above it (a chain), through the match runner; then
# strength/calibrate.mjs fits every level's rating from all the games at once
# and counts its hung pieces and missed mates in one.
#
# Usage: strength/calibrate.sh --engine VORNE_UCI [--levels "400 600 ..."]
#            [--games N] [--tc 10+0.1] [--concurrency N] [--out DIR] [--json FILE]
#   --games        per pairing with an anchor (default 20)
#   --chain-games  per pairing of two levels (default three times --games:
#                  the chain's errors add up, and its games are quick)
#   --concurrency  games at once over all pairings (default 8)
#   --out          the PGN and the runner's lines of each pairing (default
#                  build/calibration/DATE)
#   --json         where the fitted ratings go (default: none written)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
engine= levels="400 600 800 1000 1200 1400 1600 1800 2000 2200" games=20 chain_games= tc=10+0.1 concurrency=8
out= json=
while [ $# -gt 0 ]; do
    case $1 in
        --engine) engine=$2 ;;
        --levels) levels=$2 ;;
        --games) games=$2 ;;
        --chain-games) chain_games=$2 ;;
        --tc) tc=$2 ;;
        --concurrency) concurrency=$2 ;;
        --out) out=$2 ;;
        --json) json=$2 ;;
        *) echo "calibrate.sh: unknown argument $1 (see the usage in this file's first lines)" >&2; exit 2 ;;
    esac
    shift 2
done
[ -n "$engine" ] || { echo "calibrate.sh: --engine VORNE_UCI is missing" >&2; exit 2; }
chain_games=${chain_games:-$((3 * games))}
command -v stockfish >/dev/null || PATH=$PATH:/usr/games
out=${out:-${BUILD:-build}/calibration/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$out"
anchors="1350 1600 2000 2400"
lowest_anchor=1350

# The pairings, one a line: "LEVEL OPPONENT" (OPPONENT sf-ELO or a level).
pairings=$out/pairings.txt
: >"$pairings"
for level in $levels; do
    # The chain: each level below the lowest anchor against the next one up.
    up=$((level + 200))
    if [ "$level" -lt "$lowest_anchor" ] && [[ " $levels " == *" $up "* ]]; then echo "$level $up" >>"$pairings"; fi
    # The anchors within 400 points, at most the two nearest (three when
    # two are equally near).
    near=$(for a in $anchors; do d=$((a - level)); d=${d#-}; [ $d -le 400 ] && echo "$d $a"; done | sort -n | awk '
        NR == 1 || NR == 2 { print $2; last = $1; next } $1 == last { print $2 }')
    for a in $near; do echo "$level sf-$a" >>"$pairings"; done
done

side() {  # the match runner's words for one side: engine or opponent
    local role=$1 who=$2
    case $who in
        sf-*) echo "--$role stockfish --$role-option Threads=1 --$role-option Hash=16 --$role-option UCI_LimitStrength=true" \
                   "--$role-option UCI_Elo=${who#sf-} --$role-name stockfish_UCI_Elo_${who#sf-}" ;;
        *) echo "--$role $engine --$role-option UCI_LimitStrength=true --$role-option UCI_Elo=$who --$role-name vorne_UCI_Elo_$who" ;;
    esac
}

# Two games at once in each pairing, as many pairings at once as fill the
# concurrency.
per_match=2
[ "$concurrency" -lt 2 ] && per_match=1
at_once=$((concurrency / per_match))
# chess.js installed once, before the matches that share it.
"$here/node.sh" calibrate.mjs
start=$(date +%s)
echo "calibrate.sh: $(wc -l <"$pairings") pairings of $games games ($chain_games between two levels) at $tc, $concurrency at once, into $out"
run_pairing() {
    local level=$1 opponent=$2 name="$1-$2" n=$games
    [[ $opponent == sf-* ]] || n=$chain_games
    # shellcheck disable=SC2046
    "$here/match.sh" $(side engine "$level") $(side opponent "$opponent") --tc "$tc" --games "$n" \
        --concurrency "$per_match" --pgn "$out/$name.pgn" >"$out/$name.txt" 2>&1 || true
    echo "  $name: $(grep -m1 ' games, +' "$out/$name.txt" || echo 'no result, see '"$out/$name.txt")"
}
while read -r level opponent; do
    while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
    run_pairing "$level" "$opponent" &
done <"$pairings"
wait
elapsed=$(($(date +%s) - start))
echo "calibrate.sh: the games took $((elapsed / 60)) min $((elapsed % 60)) s"
"$here/node.sh" calibrate.mjs --jobs "$concurrency" --tc "$tc" --minutes "$((elapsed / 60))" ${json:+--json "$json"} "$out"/*.pgn
