#!/usr/bin/env bash
# Drives vorne's xboard mode through pipes the way a GUI does: the engine's
# input stays open, and each answer must arrive before the next line is sent,
# which only happens if the engine flushes it. Also checks that SIGINT, which
# GUIs send freely, neither stops xboard mode nor its search, and that "quit"
# and end of input both end the program with status 0.
# Usage: xboard_pipe_test.sh VORNE
set -u
vorne=$1
timeout_s=20  # generous: a missing flush shows as a wait that never ends

pid=
cleanup() { if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null; fi; }
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# Starts a fresh engine; to_engine/from_engine are our own copies of the pipe
# ends, so they stay usable after bash reaps the coprocess.
start_engine() {
    coproc ENGINE { exec "$vorne"; }
    pid=$ENGINE_PID
    exec {to_engine}>&"${ENGINE[1]}" {from_engine}<&"${ENGINE[0]}"
    # Close the originals: end of input must reach the engine when our copy
    # of the write end closes.
    eval "exec ${ENGINE[1]}>&- ${ENGINE[0]}<&-"
}

send() { printf '%s\n' "$1" >&"$to_engine"; }

# Reads the next line into $line; fails if none comes in time.
next_line() {
    IFS= read -r -t "$timeout_s" line <&"$from_engine" ||
        fail "no answer within ${timeout_s}s ($1)"
}

expect_line() {
    next_line "waiting for '$1'"
    [ "$line" = "$1" ] || fail "expected '$1', got '$line'"
}

expect_match() {
    next_line "waiting for /$1/"
    [[ $line =~ $1 ]] || fail "expected /$1/, got '$line'"
}

# Waits for the engine to end by itself and checks its status and that it
# wrote nothing more.
expect_exit_0() {
    local i
    for ((i = 0; i < timeout_s * 10; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "still running $timeout_s s after $1"
    wait "$pid"
    local status=$?
    pid=
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
    line=
    if IFS= read -r -t 1 line <&"$from_engine" || [ -n "$line" ]; then
        fail "unexpected output after $1: '$line'"
    fi
    exec {from_engine}<&-
}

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
