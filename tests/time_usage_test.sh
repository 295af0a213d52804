#!/usr/bin/env bash
# strength/time_usage.sh on a small log of vorne-uci: shares of the time left
# for the side to move (from a FEN's side and the moves after it), the time
# left after each game's last clocked move, "movetime" apart, and searches
# with no clock (infinite) left out.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cat >"$log" <<'LOG'
<< uci
>> uciok
<< position startpos
<< go wtime 10000 btime 10000 winc 100 binc 100
>> info depth 3 score cp 10 nodes 100 nps 1000 time 200 pv e2e4
>> info depth 3 nodes 150 nps 1000 time 250
>> bestmove e2e4
<< position startpos moves e2e4 e7e5
<< go wtime 9850 btime 9000 winc 100 binc 100
>> info depth 3 nodes 150 nps 1000 time 985
>> bestmove g1f3
<< go infinite
>> info depth 9 nodes 99999 nps 1000 time 99999
>> bestmove g1f3
<< ucinewgame
<< position startpos moves e2e4
<< go wtime 5000 btime 4000
>> info depth 2 nodes 50 nps 1000 time 400
>> bestmove e7e5
<< position fen 7k/8/8/8/8/8/8/K7 w - - 0 1 moves a1a2
<< go movetime 1000
>> info depth 5 nodes 900 nps 1000 time 900
>> bestmove h8h7
LOG
expected="$log: 3 moves under a clock; share of the time left per move: mean 7.5%, largest 10.0%; time left after the last move: mean 6.3 s, least 3.6 s (2 games); 1 moves at a fixed time; share of it used per move: mean 90.0%, largest 90.0%"
actual=$("$root/strength/time_usage.sh" "$log")
if [ "$actual" != "$expected" ]; then
    printf 'expected: %s\nactual:   %s\n' "$expected" "$actual"
    exit 1
fi
echo "time_usage.sh: as expected"
