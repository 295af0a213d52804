# shellcheck shell=bash
# Sourced by the pipe tests: an engine driven through pipes as a GUI drives
# it, its input open until the test closes it. The sourcing script sets
# `engine` (the program) and may set `timeout_s` (default 20 s: generous, a
# missing flush or a lost answer shows as a wait that never ends).
timeout_s=${timeout_s:-20}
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
    coproc ENGINE { exec "$engine"; }
    pid=$ENGINE_PID
    exec {to_engine}>&"${ENGINE[1]}" {from_engine}<&"${ENGINE[0]}"
    # Close the originals: end of input must reach the engine when our copy
    # of the write end closes.
    eval "exec ${ENGINE[1]}>&- ${ENGINE[0]}<&-"
}

send() { printf '%s\n' "$1" >&"$to_engine"; }
close_input() { exec {to_engine}>&-; }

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
