#!/usr/bin/env bash
# XBoard itself plays a short match between vorne (or vorne-uci, through
# polyglot) and fairymax under a virtual X server. Passes when every game
# reached the PGN and vorne lost none of them by a fault: a forfeit, an
# illegal move, a false claim, its flag or an exit. The peer's faults are
# only reported. A game that the peer ended by dying is no win of vorne's:
# it does not count, and XBoard plays it again, twice at most (see
# play_match in tools/xboard_match.sh); a third death fails the test.
#
# Usage: xboard_match_test.sh VORNE_BINARY     (vorne or vorne-uci)
# Environment: MATCH_GAMES (default 4), MATCH_BASE (each side's clock,
# default 0:10, plus 0.1 s a move), MATCH_KEEP=1 keeps the work folder,
# MATCH_OPPONENT the peer's command line (default fairymax, which
# tools/peer.sh runs; the tests of the deaths give one that dies).
# Exit status 77 (a skip for CTest) when xboard, Xvfb or fairymax (or, for
# vorne-uci, polyglot) is missing.
set -u
export LC_ALL=C   # the engine writes Latin-1 bytes; compare them as bytes

vorne=${1:?usage: xboard_match_test.sh VORNE_BINARY}
games=${MATCH_GAMES:-4}
# Debian installs both programs under /usr/games, often absent from PATH.
export PATH="$PATH:/usr/games"
# shellcheck source-path=SCRIPTDIR source=../tools/xboard_match.sh
source "$(dirname "$0")/../tools/xboard_match.sh"

tools=(xboard Xvfb fairymax)
case ${vorne##*/} in *uci*) tools+=(polyglot) ;; esac
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done
case $vorne in /*) ;; *) vorne="$PWD/$vorne" ;; esac
[ -x "$vorne" ] || { echo "FAIL: $vorne is not an executable"; exit 1; }

work=$(mktemp -d)
cleanup() {
    stop_match
    stop_xvfb
    if [ "${MATCH_KEEP:-0}" = 1 ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

if ! start_xvfb "$work"; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi

# 10 s + 0.1 s per move: vorne spends a 30th of its clock per move, and
# vorne-uci's time manager about as much, so neither should come near its flag.
play_match "$work" "$vorne" "${MATCH_OPPONENT:-fairymax}" "$games" "${MATCH_BASE:-0:10}" 0.1 "${MATCH_TIMEOUT:-300}" \
    -sn Fairy-Max
last_run=$work/run$match_runs
timed_out=0
case $match_status in
    0) ;;
    124|137) timed_out=1; echo "FAIL: xboard did not finish in time" ;;
    # XBoard also ends with 1 when an engine died; the games tell whose fault.
    *) echo "xboard ended with status $match_status:"; grep -v aplay "$last_run/xboard.out" | tail -n 5 ;;
esac
[ -z "$match_stopped" ] || echo "FAIL: the match stopped early: $match_stopped"

# Moves that vorne rejected although XBoard, testing legality, passed them on:
# the two boards have parted, whatever happened afterwards.
rejected=$(cat "$work"/run*/xboard.log | grep -a -E '<first : Erro \(comando desconhecido\): [a-h][1-8][a-h][1-8]')

# For every repetition claim of vorne, replay the game from the debug log and
# recount by vorne's own rule: piece placement only, over the moves since the
# last capture or pawn move and that move itself, "white"/"black" restarting
# the history. Prints "GAME COUNT" per claim, GAME numbered across the runs.
claims=$(for run in $(seq "$match_runs"); do awk -v first="$(cat "$work/run$run/first_game")" '
function setup(  i, f) {
    split("", board)
    for (i = 1; i <= 8; i++) {
        f = substr("abcdefgh", i, 1)
        board[f "1"] = substr("RNBQKBNR", i, 1); board[f "2"] = "P"
        board[f "7"] = "p"; board[f "8"] = substr("rnbqkbnr", i, 1)
        board[f "3"] = board[f "4"] = board[f "5"] = board[f "6"] = ""
    }
    plies = 0; clock = 0
}
function play(m,   from, to, piece, irreversible, rank) {
    from = substr(m, 1, 2); to = substr(m, 3, 2); piece = board[from]
    irreversible = (board[to] != "")
    if (piece == "P" || piece == "p") {
        irreversible = 1
        if (substr(from, 1, 1) != substr(to, 1, 1) && board[to] == "")
            board[substr(to, 1, 1) substr(from, 2, 1)] = ""   # en passant
        rank = substr(to, 2, 1)
        if (rank == "8" || rank == "1")
            piece = (length(m) > 4) ? substr(m, 5, 1) : "q"
        if (piece != "p" && piece != "P" && board[from] == "P") piece = toupper(piece)
    }
    if ((piece == "K" || piece == "k") && from ~ /^e[18]$/ && to ~ /^[cg][18]$/) {
        rank = substr(from, 2, 1)
        if (substr(to, 1, 1) == "g") { board["f" rank] = board["h" rank]; board["h" rank] = "" }
        else { board["d" rank] = board["a" rank]; board["a" rank] = "" }
    }
    board[to] = piece; board[from] = ""
    clock = irreversible ? 0 : clock + 1
    hist_from[plies] = from; hist_to[plies] = to; plies++
}
function repetitions(   i, low, counter, result) {
    if (clock <= 3) return 0
    split("", balance); counter = 0; result = 0
    low = plies - clock - 1; if (low < 0) low = 0
    for (i = plies - 1; i >= low; i--) {
        counter += (++balance[hist_from[i]] == 0) ? -1 : 1
        counter += (--balance[hist_to[i]] == 0) ? -1 : 1
        if (counter == 0) result++
    }
    return result
}
BEGIN { setup() }
/^New game \(/ { round = $3; gsub(/[^0-9]/, "", round); round += first - 1 }
/ >first : new$/ { setup() }
/ >first : (white|black)$/ { plies = 0 }
/ >first : [a-h][1-8][a-h][1-8][qrbn]?$/ { play($NF) }
/ <first : move [a-h][1-8][a-h][1-8][qrbn]?$/ { play($NF) }
/ <first : 1\/2-1\/2 \{emprate por repeti/ { print round, repetitions() }
' "$work/run$run/xboard.log"; done)

# One verdict per game of the PGN.
verdicts=$(printf '%s\n' "$claims" | awk -F'\t' -v expected="$games" '
FNR == NR { if (split($0, c, " ") == 2 && !(c[1] in claimed)) claimed[c[1]] = c[2]; next }
{
    count++
    round = $1; white = $2; black = $3; result = $4; reason = $5
    vorne = (white == "VORNE") ? "w" : (black == "VORNE") ? "b" : ""
    loser = (result == "1-0") ? "b" : (result == "0-1") ? "w" : ""
    line = sprintf("game %s: %s - %s %s {%s}", round, white, black, result, reason)
    if (vorne == "") { print "FAIL " line " (VORNE played neither side)"; next }
    if ($7 == "died") { died++; print "died " line " (the peer died: not counted, played again)"; next }
    if (result == "1/2-1/2") { print "ok   " line; next }
    if (loser == "") { print "FAIL " line " (unfinished)"; next }
    if (reason ~ /Checkmate|mates/ && reason !~ /^False/) { print "ok   " line; next }
    if (loser != vorne) { print "ok   " line " (peer fault, not ours)"; next }
    if (reason ~ /^False draw claim: .emprate por repeti/) {
        if (claimed[round] == 3) {
            print "note " line " (repetition by placement: VORNE counted 3, XBoard disagreed)"
            next
        }
        print "FAIL " line " (repetition claimed with a count of " claimed[round] ")"
        next
    }
    print "FAIL " line
}
END { if (count - died != expected) print "FAIL " count - died " of " expected " games in the PGN" }
' - <(pgn_games "$work/games.pgn"))

printf '%s\n' "$verdicts"
if [ -n "$rejected" ]; then
    echo "FAIL: vorne rejected moves that XBoard had accepted:"
    printf '%s\n' "$rejected"
fi
if [ "$timed_out" = 1 ] || [ -n "$match_stopped" ] || [ -n "$rejected" ] || grep -q '^FAIL' <<<"$verdicts"; then
    # Also tells why a game ended that XBoard did not save (none played).
    for run in $(seq "$match_runs"); do
        echo "--- how the games of run $run ended"; game_endings "$work/run$run/xboard.log"
    done
    echo "--- games.pgn"; cat "$work/games.pgn"
    echo "FAILED (set MATCH_KEEP=1 to keep the debug logs)"
    exit 1
fi
deaths=""
[ "$match_deaths" = 0 ] || deaths="; games played again after the peer died: $match_deaths"
echo "PASSED: $games games, no fault of VORNE$deaths"
