#!/usr/bin/env bash
# Drives vorne-uci through pipes as a GUI does, its input open all along:
# isready and stop while it thinks, a bestmove after every kind of go, work
# that arrives during a search, quit during a search, and the end of input
# during a finite search, a search with no limit and an infinite one.
# Usage: uci_pipe_test.sh VORNE_UCI
set -u
engine=$1
# shellcheck source=support/engine_pipe.sh
source "$(dirname "$0")/support/engine_pipe.sh"

# Skips info lines up to the next other line, which must match.
expect_after_info() {
    while next_line "waiting for /$1/"; do
        [[ $line == "info "* ]] || break
    done
    [[ $line =~ $1 ]] || fail "expected /$1/, got '$line'"
}

# Waits for the first info line of a search.
expect_thinking() {
    next_line "waiting for the search's first info line"
    [[ $line == "info depth "* ]] || fail "expected an info line, got '$line'"
}

move='[a-h][1-8][a-h][1-8][nbrq]?'
black_move='[a-h][78][a-h][1-8][nbrq]?'

# --- Session 1: the handshake, every kind of go, isready and stop. ---------
start_engine
send uci
expect_line "id name VORNE 1.0"
next_line "id author"
[[ $line == "id author "* ]] || fail "expected the author, got '$line'"
expect_line "option name Move Overhead type spin default 50 min 0 max 5000"
expect_line "option name Log File type string default <empty>"
expect_line "option name Search type combo default Strong var Strong var Classic"
expect_line "option name Hash type spin default 16 min 1 max 1024"
expect_line "option name Clear Hash type button"
expect_line "option name MultiPV type spin default 1 min 1 max 8"
expect_line "option name UCI_LimitStrength type check default false"
expect_line "option name UCI_Elo type spin default 1500 min 400 max 2200"
expect_line "option name Seed type spin default 0 min 0 max 2147483647"
expect_line "option name Ponder type check default false"
expect_line "option name UCI_ShowWDL type check default false"
expect_line uciok
send isready
expect_line readyok
# stop with no search running writes nothing: the next line is readyok.
send stop
send isready
expect_line readyok

send "position startpos"
for go in "go depth 4" "go nodes 5000" "go movetime 300" "go wtime 2000 btime 2000" \
          "go wtime 5000 btime 5000 winc 100 binc 100 movestogo 10" "go mate 1" \
          "go depth 3 searchmoves h2h3 a2a4" "go"; do
    send "$go"
    if [ "$go" = go ]; then  # a bare go thinks until it is stopped
        expect_thinking
        send stop
    fi
    expect_after_info "^bestmove $move\$"
    echo "ok   $go -> $line"
done

# go infinite: isready is answered while it thinks; stop brings the move.
send "go infinite"
expect_thinking
sleep 0.3
send isready
expect_after_info "^readyok$"
echo "ok   readyok during go infinite"
sleep 0.3
send stop
expect_after_info "^bestmove $move\$"
echo "ok   go infinite, stop -> $line"

# A search that has ended by itself still waits for stop after go infinite:
# a mated position's search ends at once.
send "position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"
send "go infinite"
sleep 0.5
send isready
expect_after_info "^readyok$"
send stop
expect_after_info "^bestmove 0000$"
echo "ok   go infinite when mated waits for stop -> $line"

# Position and go that arrive during a search wait for its bestmove.
send "position startpos"
send "go infinite"
expect_thinking
send "position startpos moves e2e4"
send "go depth 2"
send stop
expect_after_info "^bestmove $move\$"
first=$line
expect_after_info "^bestmove $black_move\$"
echo "ok   queued position and go: $first, then $line"

# ponderhit ends a ponder search, which plays the best move found while pondering.
send "go ponder wtime 1000 btime 1000"
expect_thinking
send ponderhit
expect_after_info "^bestmove $move\$"
echo "ok   go ponder, ponderhit -> $line"

send quit
expect_exit_0 "quit"
echo "ok   quit when idle"

# --- Session 2: quit during a search. -------------------------------------
start_engine
send "position startpos"
send "go depth 40"
expect_thinking
started=$(date +%s%N)
send quit
expect_after_info "^bestmove $move\$"
expect_exit_0 "quit during a search"
echo "ok   quit during a search: bestmove and exit in $(( ($(date +%s%N) - started) / 1000000 )) ms"

# --- Session 3: end of input during a finite search. ----------------------
start_engine
send "position startpos"
send "go depth 6"
close_input
expect_after_info "^bestmove $move\$"
expect_exit_0 "end of input during go depth 6"
echo "ok   end of input during a finite search: it finished"

# --- Session 4: end of input during a search with no limit. ---------------
start_engine
send "position startpos"
send "go"
expect_thinking
close_input
expect_after_info "^bestmove $move\$"
expect_exit_0 "end of input during a plain go"
echo "ok   end of input during a plain go: stopped"

# --- Session 5: end of input during an infinite search. -------------------
start_engine
send "go infinite"
expect_thinking
close_input
expect_after_info "^bestmove $move\$"
expect_exit_0 "end of input during go infinite"
echo "ok   end of input during go infinite: stopped"
echo "PASSED"
