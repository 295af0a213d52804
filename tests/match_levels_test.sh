#!/usr/bin/env bash
# Two weakened levels of vorne-uci play a short real match through
# strength/match.sh, its clocks real: every move legal, no loss on time, no
# fault of either side (--strict), both games finished in the PGN. The flag
# falls only 250 ms past the clock: a busy machine's stalls are no engine's
# fault.
#
# Usage: match_levels_test.sh VORNE_UCI BUILD_DIR
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
engine=$1
export BUILD=$2
for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/strength/match.sh" --engine "$engine" --engine-option UCI_LimitStrength=true --engine-option UCI_Elo=600 \
    --opponent "$engine" --opponent-option UCI_LimitStrength=true --opponent-option UCI_Elo=2200 \
    --tc 3+0.05 --margin 250 --games 2 --concurrency 2 --strict --pgn "$work/games.pgn" | tee "$work/out"
status=${PIPESTATUS[0]}
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" = 0 ] || fail "the runner exited with status $status"
grep -q ' 2 games, ' "$work/out" || fail "not 2 games scored"
grep -q "faults: 0 (counted as losses), losses on time: 0" "$work/out" || fail "the UCI_Elo 600 side had trouble"
grep -q ': 0 faults (games replayed), 0 games dropped, 0 losses on time' "$work/out" || fail "the UCI_Elo 2200 side had trouble"
[ "$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$work/games.pgn")" = 2 ] || fail "the PGN has not 2 finished games"
echo "ok"
