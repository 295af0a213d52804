#!/usr/bin/env bash
# Drives vorne's xboard mode through pipes the way a GUI does: the engine's
# input stays open, and each answer must arrive before the next line is sent,
# which only happens if the engine flushes it. Also checks that SIGINT, which
# GUIs send freely, neither stops xboard mode nor its search, and that "quit"
# and end of input both end the program with status 0.
# Usage: xboard_pipe_test.sh VORNE
set -u
engine=$1
# shellcheck source=support/engine_pipe.sh
source "$(dirname "$0")/support/engine_pipe.sh"

move_re='^move [a-h][1-8][a-h][1-8][nbrq]?$'

# --- Session 1: flushing, SIGINT idle and while searching, "quit". ---------
start_engine
send xboard
send foo
# Console banner and prompt first; the blank line written on entering xboard
# mode completes the prompt's line and must go out with the first answer.
previous=
for ((n = 0; n < 20; n++)); do
    next_line "waiting for the first error line"
    [[ $line == *"Erro (comando desconhecido): foo" ]] && break
    previous=$line
done
[ "$line" = "Erro (comando desconhecido): foo" ] || fail "first answer: '$line'"
[ "$previous" = "VORNE> " ] || fail "line before the first answer: '$previous'"

# Idle in xboard mode, blocked on its input.
kill -INT "$pid" || fail "engine gone before SIGINT"
send bar
expect_line "Erro (comando desconhecido): bar"

send "sd 2"
send new
send e2e4
expect_match "$move_re"
send hint
expect_match '^Hint: [a-h][1-8][a-h][1-8][nbrq]?$'

# A 1500 ms search ("st 1" from the middle game cannot end sooner by a mate):
# its first thinking line must arrive well before the search ends, so each
# line is flushed as it is written. SIGINT lands while it searches.
send post
send "st 1"
send go
IFS= read -r -t 1 line <&"$from_engine" ||
    fail "first thinking line not delivered while searching"
[[ $line =~ ^1\ -?[0-9]+\ [0-9]+\ [0-9]+(\ [a-h][1-8][a-h][1-8][nbrq]?)+$ ]] ||
    fail "not a thinking line of depth 1: '$line'"
kill -INT "$pid" || fail "engine gone before SIGINT during the search"
depth=1
while next_line "waiting for the move after SIGINT"; do
    [[ $line =~ $move_re ]] && break
    [[ $line =~ ^$((depth + 1))\  ]] || fail "expected depth $((depth + 1)), got '$line'"
    depth=$((depth + 1))
done
[ "$depth" -ge 2 ] || fail "search stopped after depth 1"

# Still answering normally afterwards.
send nopost
send "sd 1"
send foo
expect_line "Erro (comando desconhecido): foo"
send hint
expect_match '^Hint: [a-h][1-8][a-h][1-8][nbrq]?$'
send quit
expect_exit_0 quit  # with its input still open
exec {to_engine}>&-

# --- Session 2: result line flushed after a typed mate; end of input. -------
start_engine
send xboard
send "sd 1"
send force
for move in f2f3 e7e5 g2g4 d8h4; do send "$move"; done
for ((n = 0; n < 20; n++)); do
    next_line "waiting for the result line"
    [ "$line" = "0-1 {Pretas dao Mate}" ] && break
done
[ "$line" = "0-1 {Pretas dao Mate}" ] || fail "no result line after the mate"
send new
send e2e4
expect_match "$move_re"
exec {to_engine}>&-
expect_exit_0 "end of input"

echo "xboard pipe session: all checks passed"
