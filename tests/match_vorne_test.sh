#!/usr/bin/env bash
# A very short real match through strength/match.sh: vorne-uci against
# itself, 2 games (one opening line, both colours), an option set on one
# side. Every game must end by the rules, with no fault and no loss on time
# of either side (--strict), and both must be in the PGN with a result. The
# flag falls only 250 ms past the clock: a busy machine's stalls are no
# engine's fault.
#
# Usage: match_vorne_test.sh VORNE_UCI BUILD_DIR
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
engine=$1
export BUILD=$2
for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/strength/match.sh" --engine "$engine" --engine-option "Move Overhead=30" \
    --opponent "$engine" --tc 3+0.05 --margin 250 --games 2 --concurrency 2 --strict --pgn "$work/games.pgn" | tee "$work/out"
status=${PIPESTATUS[0]}
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" = 0 ] || fail "the runner exited with status $status"
grep -q ' 2 games, ' "$work/out" || fail "not 2 games scored"
grep -q 'vorne-uci: 0 faults (games replayed), 0 games dropped, 0 losses on time' "$work/out" || fail "the opponent side had trouble"
[ "$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$work/games.pgn")" = 2 ] || fail "the PGN has not 2 finished games"
grep -q '^\[White "vorne-uci Move Overhead=30"\]' "$work/games.pgn" || fail "the PGN does not name the side with the option"
echo "ok"
