# shellcheck shell=bash source-path=SCRIPTDIR
# Sourced by the scripts in which XBoard plays VORNE against another engine
# (strength/run_match.sh, tests/xboard_match_test.sh): a private virtual X
# server, XBoard's command line for a match, the match run in the background
# with a line for each game as it ends, and readers of the PGN and debug log
# that XBoard writes. Every file goes into one work folder.
#
#   start_xvfb WORK, stop_xvfb    a virtual X server (from xvfb.sh)
#   start_match WORK VORNE OPPONENT GAMES BASE INC TIMEOUT_S [XBOARD_OPTION...]
#                                 XBoard in the background; sets match_pid
#   follow_match TOTAL [ON_GAME]  waits for the match; calls ON_GAME with each
#                                 finished game's record (default: prints the
#                                 progress line); sets match_status
#   stop_match                    ends XBoard and its engines
#   pgn_games GAMES.pgn           the records of the finished games
#   game_endings XBOARD.log       how XBoard ended each game, from its log
#
# A record is one line of tab-separated fields: round, White, Black, result,
# the reason (XBoard's comment before the result), and the moves (SAN only).
# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
match_pid=""
match_status=""
match_work=""

# XBoard in match mode, VORNE first: GAMES games at BASE (minutes or
# minutes:seconds) plus INC seconds a move for both sides, the games saved to
# WORK/games.pgn, the debug log to WORK/xboard.log, XBoard's own output to
# WORK/xboard.out. WORK/home is XBoard's empty HOME, so no saved settings get
# in. Pondering is off: two cores are shared. VORNE is started afresh for
# every game (-reuseFirst false): it reads no input while it thinks, so when
# XBoard ends a game on VORNE's turn (adjudicating a draw after the peer's
# move, say) VORNE still answers with a move, and the "undo" XBoard then sends
# would reach the next game. The options after INC and TIMEOUT_S come last.
# An engine whose file name holds "uci" (vorne-uci) speaks UCI: XBoard runs it
# through polyglot, and it logs all it reads and writes to WORK/vorne-uci.log.
# It reads while it thinks and obeys stop, so XBoard keeps it from game to
# game (it sends the log option to the first start only).
start_match() {
    local work=$1 vorne=$2 opponent=$3 games=$4 base=$5 inc=$6 timeout_s=$7
    shift 7
    match_work=$work
    mkdir -p "$work/home"
    touch "$work/games.pgn"
    local protocol=(-firstProtocolVersion 1 -reuseFirst false)
    case ${vorne##*/} in
        *uci*) protocol=(-fUCI -firstOptions "Log File=$work/vorne-uci.log" -reuseFirst true) ;;
    esac
    # exec: match_pid is then timeout's own, which passes signals on to XBoard.
    (cd "$work" && exec env HOME="$work/home" DISPLAY=":$display" timeout -k 10 "$timeout_s" \
        xboard -noGUI -fcp "$vorne" -fd "$work" "${protocol[@]}" -fn VORNE \
            -scp "$opponent" -sd "$work" \
            -mg "$games" -tc "$base" -inc "$inc" -xponder \
            -autoCallFlag true -testLegality true -testClaims true \
            -sgf "$work/games.pgn" -debug -nameOfDebugFile "$work/xboard.log" \
            -matchPause 1000 -popupExitMessage false -saveSettingsOnExit false \
            "$@" >"$work/xboard.out" 2>&1 </dev/null) &
    match_pid=$!
}

# Polls the PGN once a second while XBoard runs, and once more at its end.
follow_match() {
    local total=$1 on_game=${2:-print_progress} seen=0 running=1 record
    local -a records
    match_points2=0 match_count=0
    while [ "$running" = 1 ]; do
        kill -0 "$match_pid" 2>/dev/null || running=0
        mapfile -t records < <(pgn_games "$match_work/games.pgn" | tail -n "+$((seen + 1))")
        for record in "${records[@]}"; do
            seen=$((seen + 1))
            "$on_game" "$record" "$seen" "$total"
        done
        [ "$running" = 1 ] && sleep 1
    done
    wait "$match_pid"
    # shellcheck disable=SC2034  # for the script that sourced this file
    match_status=$?
    match_pid=""
}

stop_match() {
    [ -n "$match_pid" ] || return 0
    kill "$match_pid" 2>/dev/null
    wait "$match_pid" 2>/dev/null
    match_pid=""
}

# The progress line of a finished game: its result, how it ended, VORNE's
# running score and the Elo difference that the score gives (logistic model).
# Keeps the score in match_points2 (half points) and match_count.
print_progress() {
    local line
    line=$(awk -F'\t' -v n="$2" -v total="$3" -v p2="$match_points2" -v count="$match_count" '{
        x2 = -1
        if ($4 == "1/2-1/2") x2 = 1
        else if ($4 == "1-0") x2 = ($2 == "VORNE") ? 2 : 0
        else if ($4 == "0-1") x2 = ($3 == "VORNE") ? 2 : 0
        if (x2 >= 0 && ($2 == "VORNE" || $3 == "VORNE")) { p2 += x2; count++ }
        line = sprintf("game %d/%d: %s - %s %s {%s}", n, total, $2, $3, $4, $5)
        if (count > 0) {
            s = p2 / 2 / count
            if (s <= 0 || s >= 1) elo = "n/a"
            else { elo = sprintf("%+.0f", -400 * log(1 / s - 1) / log(10)); if (elo == "-0") elo = "+0" }
            line = sprintf("%s; VORNE %g/%d (%.0f%%), Elo %s", line, p2 / 2, count, 100 * s, elo)
        }
        print p2, count, line
    }' <<<"$1")
    read -r match_points2 match_count line <<<"$line"
    printf '%s\n' "$line"
}

# Finished games only: a game counts once the result that its Result tag
# names stands after its moves, so a game XBoard is still writing is left out.
pgn_games() {
    awk '
function tag(line,   v) { v = line; sub(/^\[[A-Za-z]+ "/, "", v); sub(/"\]$/, "", v); return v }
# Moves as one line of SAN without numbers, comments or result.
function sanline(text,   s) {
    s = text
    while (match(s, /\{[^}]*\}/)) s = substr(s, 1, RSTART - 1) " " substr(s, RSTART + RLENGTH)
    gsub(/\([^()]*\)/, " ", s)
    gsub(/[0-9]+\.(\.\.)?/, " ", s)
    gsub(/(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/, " ", s)
    gsub(/[ \t]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s)
    return s
}
function finish(   s, reason, rest, n, token) {
    if (!ingame) return
    ingame = 0
    s = moves; reason = ""
    while (match(s, /\{[^}]*\}/)) { reason = substr(s, RSTART + 1, RLENGTH - 2); s = substr(s, RSTART + RLENGTH) }
    rest = s; gsub(/[ \t]/, "", rest)
    if (rest != result) reason = ""   # the last comment was a move annotation
    n = split(moves, token)
    if (result == "" || n == 0 || token[n] != result) return
    gsub(/\t/, " ", reason)
    printf "%s\t%s\t%s\t%s\t%s\t%s\n", round, white, black, result, reason, sanline(moves)
}
/^\[Event / { finish(); ingame = 1; white = black = result = round = moves = ""; next }
/^\[White "/ { white = tag($0); next }
/^\[Black "/ { black = tag($0); next }
/^\[Result "/ { result = tag($0); next }
/^\[Round "/ { round = tag($0); next }
/^\[/ { next }
{ moves = moves " " $0 }
END { finish() }
' "$1"
}

# XBoard's log has a "GameEnds(RESULT, REASON, ...)" line for each game,
# saved or not; the lines without a result code are the calls that did not
# end a game.
game_endings() {
    grep -a '^GameEnds([0-9]*, [^(]' "$1"
}
