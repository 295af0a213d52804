#!/usr/bin/env bash
# The tuner's self-play and its reading of the positions: every opening
# line plays, each line written is "FEN | result" with a result of 1, 0.5 or
# 0, the tuner takes every position back from its FEN, and the same seed
# makes the same positions.
# Usage: selfplay_test.sh SELFPLAY TUNE OPENINGS_PGN
set -u
selfplay=$1 tune=$2 openings=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$selfplay" "$openings" 12 3 300 >"$scratch/a.txt" 2>"$scratch/a.err" || fail "selfplay failed: $(cat "$scratch/a.err")"
grep -q 'not legal' "$scratch/a.err" && fail "an opening does not play: $(grep 'not legal' "$scratch/a.err")"
count=$(wc -l <"$scratch/a.txt")
[ "$count" -gt 100 ] && echo "ok   $count positions from 12 games" || fail "only $count positions from 12 games"
bad=$(grep -cvE '^([pnbrqkPNBRQK1-8]+/){7}[pnbrqkPNBRQK1-8]+ [wb] [KQkq-]+ ([a-h][36]|-) [0-9]+ [0-9]+ \| (1|0\.5|0)$' "$scratch/a.txt")
[ "$bad" = 0 ] && echo "ok   every line is FEN | result" || fail "$bad lines are not FEN | result"
[ "$(cut -d'|' -f2 "$scratch/a.txt" | sort -u | wc -l)" -ge 2 ] && echo "ok   more than one result" ||
    fail "every game has the same result"

read_back=$("$tune" "$scratch/a.txt" 0 2>&1 >/dev/null | sed -n 's/^tune: \([0-9]*\) positions.*/\1/p')
[ "$read_back" = "$count" ] && echo "ok   the tuner reads all $count" || fail "the tuner read ${read_back:-none} of $count"

"$selfplay" "$openings" 12 3 300 >"$scratch/b.txt" 2>/dev/null
cmp -s "$scratch/a.txt" "$scratch/b.txt" && echo "ok   the same seed, the same positions" || fail "the same seed made other positions"

exit $((failures > 0))
