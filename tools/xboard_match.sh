# shellcheck shell=bash source-path=SCRIPTDIR
# Sourced by the scripts in which XBoard plays VORNE against another engine
# (strength/run_match.sh, tests/xboard_match_test.sh): a private virtual X
# server, XBoard's command line for a match, the match run in the background
# with a line for each game as it ends, and readers of the PGN and debug log
# that XBoard writes. Every file goes into one work folder. Run as a
# command, it gives the readers alone (at the end of this file).
#
#   start_xvfb WORK, stop_xvfb    a virtual X server (from xvfb.sh)
#   play_match WORK VORNE OPPONENT GAMES BASE INC TIMEOUT_S [XBOARD_OPTION...]
#                                 the whole match, XBoard started again when
#                                 the opponent died (see there)
#   start_match RUN VORNE OPPONENT GAMES BASE INC TIMEOUT_S [XBOARD_OPTION...]
#                                 one run of XBoard in the background
#   follow_match TOTAL ON_GAME    waits for that run; calls ON_GAME with each
#                                 finished game's record
#   stop_match                    ends XBoard and its engines
#   pgn_games GAMES.pgn           the records of the finished games
#   peer_deaths XBOARD.log        the games in which the opponent died
#   peer_death_logged XBOARD.log  whether the opponent died at all
#   game_endings XBOARD.log       how XBoard ended each game, from its log
#
# A record is one line of tab-separated fields: round, White, Black, result,
# the reason (XBoard's comment before the result), the moves (SAN only), and
# "died" when the opponent ended the game by dying (else nothing): such a
# game is no win of VORNE's, whatever its result says.
#
# The opponent runs through tools/peer.sh, which keeps Fairy-Max from a
# crash and writes "# peer died: ..." when the opponent dies; XBoard logs
# that line. VORNE is always XBoard's first engine, the opponent its second.
# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
match_pid=""
match_status=""
match_work=""
# PGN files of opening lines for play_match (empty: none), and how often a
# game in which the opponent died is played again at most.
match_openings=""
match_replays=2
# Set by play_match, for the script that sourced this file.
# shellcheck disable=SC2034
match_runs=0 match_deaths=0 match_stopped=""

# The reason of a game that the opponent ended by dying: XBoard's words when
# it could not write to the opponent or read from it, or the note that
# follow_match adds from tools/peer.sh's line (when the opponent dies while
# it thinks, XBoard waits for its move and scores a loss on time).
peer_death_re='^Error( writing to|:| reading from) second chess program|peer died: '

# The command line of the opponent: through tools/peer.sh.
peer_command() {
    printf '%s %s' "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/peer.sh" "$*"
}

# Plays GAMES games between VORNE (White in the odd games) and OPPONENT
# (a command line, run through tools/peer.sh) at BASE + INC; the options
# after TIMEOUT_S (a bound on each run of XBoard) go to XBoard. Game 2k-1
# and game 2k start from the k-th line of match_openings, if set; after its
# last line it starts over. XBoard ends a match when the opponent dies, or
# waits for ever when it died while thinking, so the match goes on in a
# fresh XBoard from the game in which it died: that game is played again,
# match_replays times at most. Each run of XBoard works in WORK/runN; the
# games of all runs go to WORK/games.pgn, numbered across the runs, as they
# end. ON_GAME (the variable
# match_on_game, default print_progress) gets every finished game's record.
# Sets match_status (XBoard's exit status in the last run), match_runs,
# match_deaths (how often the opponent died) and match_stopped (why the
# match ended before its last game; empty when it did not). RUN/first_game
# holds the number of the run's first game in the match.
play_match() {
    local work=$1 vorne=$2 opponent=$3 games=$4 base=$5 inc=$6 timeout_s=$7
    shift 7
    local next=1 run=0 died_game last_died=0 tries=0 colour
    local -a run_options
    match_runs=0 match_deaths=0 match_stopped="" match_points2=0 match_count=0
    : >"$work/games.pgn"
    while [ "$next" -le "$games" ]; do
        run=$((run + 1))
        # shellcheck disable=SC2034  # for the script that sourced this file
        match_runs=$run
        mkdir -p "$work/run$run"
        # Game `next` of the match is the first of this run.
        colour=false
        [ $((next % 2)) = 0 ] && colour=true
        run_options=(-firstPlaysBlack "$colour")
        if [ -n "$match_openings" ]; then
            opening_lines "$match_openings" "$next" "$games" >"$work/run$run/openings.pgn"
            run_options+=(-lgf "$work/run$run/openings.pgn" -lgi -1)
        fi
        match_offset=$((next - 1)) match_all="$work/games.pgn" match_run_died=0
        echo "$next" >"$work/run$run/first_game"
        start_match "$work/run$run" "$vorne" "$(peer_command "$opponent")" $((games - next + 1)) \
            "$base" "$inc" "$timeout_s" "${run_options[@]}" "$@"
        follow_match "$games" record_game
        if [ "$match_run_died" -gt 0 ]; then
            died_game=$((next + match_run_died - 1))
        elif [ -n "$(peer_deaths "$work/run$run/xboard.log")" ]; then
            # Between two games: the next one could not start.
            died_game=$((next + match_seen))
        elif [ $((next + match_seen - 1)) -lt "$games" ]; then
            match_stopped="XBoard ended after game $((next + match_seen - 1)) of $games (exit status $match_status)"
            return
        else
            return
        fi
        match_deaths=$((match_deaths + 1))
        [ "$died_game" -le "$games" ] || return
        if [ "$died_game" = "$last_died" ]; then tries=$((tries + 1)); else tries=1; fi
        last_died=$died_game
        if [ "$tries" -gt "$match_replays" ]; then
            # shellcheck disable=SC2034
            match_stopped="the opponent died in game $died_game $tries times"
            return
        fi
        echo "the opponent died: XBoard starts again from game $died_game (replay $tries of at most $match_replays)"
        next=$died_game
    done
}

# The opening lines of games FROM to GAMES, one PGN game each, for -lgi -1:
# line k of OPENINGS for games 2k-1 and 2k, from the first line again after
# the last.
opening_lines() {  # OPENINGS FROM GAMES
    awk -v from="$2" -v games="$3" '
/^\[Event / { n++ }
n > 0 { text[n] = text[n] $0 "\n" }
END {
    if (n == 0) exit 1
    for (j = from; j <= games; j++) {
        k = (int((j + 1) / 2) - 1) % n + 1
        printf "%s", text[k]
        if (text[k] !~ /\n\n$/) print ""
    }
}' "$1"
}

# XBoard in match mode, VORNE first: GAMES games at BASE (minutes or
# minutes:seconds) plus INC seconds a move for both sides, the games saved to
# RUN/games.pgn, the debug log to RUN/xboard.log, XBoard's own output to
# RUN/xboard.out. RUN/home is XBoard's empty HOME, so no saved settings get
# in. Pondering is off: two cores are shared. VORNE is started afresh for
# every game (-reuseFirst false): it reads no input while it thinks, so when
# XBoard ends a game on VORNE's turn (adjudicating a draw after the peer's
# move, say) VORNE still answers with a move, and the "undo" XBoard then sends
# would reach the next game. The options after INC and TIMEOUT_S come last.
# An engine whose file name holds "uci" (vorne-uci) speaks UCI: XBoard runs it
# through polyglot, and it logs all it reads and writes to RUN/vorne-uci.log.
# It reads while it thinks and obeys stop, so XBoard keeps it from game to
# game (it sends the log option to the first start only).
start_match() {
    local work=$1 vorne=$2 opponent=$3 games=$4 base=$5 inc=$6 timeout_s=$7
    shift 7
    match_work=$work
    mkdir -p "$work/home"
    touch "$work/games.pgn" "$work/xboard.log"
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

# Polls the PGN and the debug log once a second while XBoard runs, and once
# more at its end. A game in which the opponent died gets the "died" field
# and tools/peer.sh's words in its reason. Once the opponent has died and its
# game is over, XBoard is stopped: it would only end the match or hang.
# Sets match_seen (the games of this run so far) and match_status.
follow_match() {
    local total=$1 on_game=$2 running=1
    match_seen=0
    while [ "$running" = 1 ]; do
        kill -0 "$match_pid" 2>/dev/null || running=0
        if poll_match "$total" "$on_game" && [ "$running" = 1 ]; then
            stop_match
            match_status=0
            return
        fi
        [ "$running" = 1 ] && sleep 1
    done
    wait "$match_pid"
    # shellcheck disable=SC2034  # for the script that sourced this file
    match_status=$?
    match_pid=""
}

# The games of this run that ended since the last call go to ON_GAME; true
# when the opponent has died and the game it died in (if any) is over.
poll_match() {  # TOTAL ON_GAME
    local record round text over=1
    local -a records
    local -A death=()
    # The deaths first: the line comes before the game's end.
    while IFS=$'\t' read -r round text; do
        death[$round]=$text
    done < <(peer_deaths "$match_work/xboard.log")
    mapfile -t records < <(pgn_games "$match_work/games.pgn" | tail -n "+$((match_seen + 1))")
    for record in "${records[@]}"; do
        match_seen=$((match_seen + 1))
        round=${record%%$'\t'*}
        if [ -n "${death[$round]:-}" ]; then
            record=$(awk -F'\t' -v OFS='\t' -v note="${death[$round]}" \
                '{ $5 = ($5 == "") ? note : $5 "; " note; $7 = "died"; print }' <<<"$record")
        fi
        "$2" "$record" "$((match_offset + match_seen))" "$1"
    done
    [ ${#death[@]} -gt 0 ] || return 1
    for round in "${!death[@]}"; do
        case $round in after*) ;; *) [ "$round" -le "$match_seen" ] || over=0 ;; esac
    done
    [ "$over" = 1 ]
}

stop_match() {
    [ -n "$match_pid" ] || return 0
    kill "$match_pid" 2>/dev/null
    wait "$match_pid" 2>/dev/null
    match_pid=""
}

# play_match's ON_GAME: the game, numbered N across the runs and with the
# reason of its record, goes to the match's PGN; then match_on_game.
record_game() {  # RECORD N TOTAL
    # (cut, not read: read would merge the tabs around an empty field)
    if [ "$(cut -f7 <<<"$1")" = died ] && [ "$match_run_died" = 0 ]; then match_run_died=$match_seen; fi
    renumber_game "$match_work/games.pgn" "${1%%$'\t'*}" "$2" "$(cut -f5 <<<"$1")" >>"$match_all"
    "${match_on_game:-print_progress}" "$@"
}

# Game ROUND of a PGN file with the round tag NEW_ROUND and REASON as the
# comment before its result (as XBoard writes it when REASON is unchanged).
renumber_game() {  # GAMES.pgn ROUND NEW_ROUND REASON
    awk -v want="$2" -v round="$3" -v reason="$4" '
function emit(   i, text, s, at, len, rest) {
    for (i = 1; i <= n; i++) {
        if (lines[i] ~ /^\[Round "/) lines[i] = "[Round \"" round "\"]"
        if (lines[i] ~ /^\[/ || lines[i] == "") { print lines[i]; continue }
        break
    }
    text = ""
    for (; i <= n; i++) text = text lines[i] "\n"
    # The last comment, if only the result follows it.
    s = text; at = 0
    while (match(substr(s, at + 1), /\{[^}]*\}/)) { len = RLENGTH; at += RSTART + RLENGTH - 1 }
    rest = substr(text, at + 1); gsub(/[ \t\n]/, "", rest)
    if (at > 0 && rest == result) text = substr(text, 1, at - len) "{" reason "}" substr(text, at + 1)
    else if (reason != "") sub(/[^ \t\n]+[ \t\n]*$/, "{" reason "} " result "\n", text)
    printf "%s", text
}
function flush() { if (n && game == want) emit(); n = 0; game = "" }
/^\[Event / { flush() }
/^\[Round "/ { game = $0; sub(/^\[Round "/, "", game); sub(/"\]$/, "", game) }
/^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
{ lines[++n] = $0 }
END { flush() }
' "$1"
}

# The progress line of a finished game: its result, how it ended, VORNE's
# running score and the Elo difference that the score gives (logistic model);
# a game that the opponent ended by dying is not counted. Keeps the score in
# match_points2 (half points) and match_count.
print_progress() {
    local line
    line=$(awk -F'\t' -v n="$2" -v total="$3" -v p2="$match_points2" -v count="$match_count" '{
        line = sprintf("game %d/%d: %s - %s %s {%s}", n, total, $2, $3, $4, $5)
        if ($7 == "died") {
            print p2, count, line ": not counted, " ($2 == "VORNE" ? $3 : $2) " died (no win for VORNE)"
            exit
        }
        x2 = -1
        if ($4 == "1/2-1/2") x2 = 1
        else if ($4 == "1-0") x2 = ($2 == "VORNE") ? 2 : 0
        else if ($4 == "0-1") x2 = ($3 == "VORNE") ? 2 : 0
        if (x2 >= 0 && ($2 == "VORNE" || $3 == "VORNE")) { p2 += x2; count++ }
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
    gsub(/[\t\n]/, " ", reason)
    printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\n", round, white, black, result, reason, sanline(moves), \
        (reason ~ died) ? "died" : ""
}
/^\[Event / { finish(); ingame = 1; white = black = result = round = moves = ""; next }
/^\[White "/ { white = tag($0); next }
/^\[Black "/ { black = tag($0); next }
/^\[Result "/ { result = tag($0); next }
/^\[Round "/ { round = tag($0); next }
/^\[/ { next }
{ moves = moves " " $0 }
END { finish() }
' died="$peer_death_re" "$1"
}

# The games in which the opponent died, from tools/peer.sh's line in XBoard's
# debug log: the game's round (XBoard's "New game (N)"), or "after N" when
# it died after game N ended, then a tab and the line's words. A UCI peer
# behind polyglot dies unseen by tools/peer.sh (polyglot lives on, and ends
# with status 0): polyglot's own line tells it, "tellusererror POLYGLOT:
# pipex_exit(): ENGINE: child exited with status N." (or "terminated with
# signal N"), and comes out as "peer died: ENGINE: child exited ...".
peer_deaths() {
    awk '
/^New game \(/ { round = $3; gsub(/[^0-9]/, "", round); on = 1; next }
/^GameEnds\([0-9]*, [^(]/ { if (on) last = round; on = 0; next }
/<second: # peer died: / {
    text = $0; sub(/.*<second: # /, "", text)
    printf "%s\t%s\n", on ? round : "after " (last + 0), text
}
/<second: .*pipex_exit\(\): .*child (exited with status|terminated with signal) [0-9]+/ {
    text = $0; sub(/.*pipex_exit\(\): /, "", text); sub(/\.$/, "", text)
    printf "%s\t%s\n", on ? round : "after " (last + 0), "peer died: " text
}' "$1"
}

# True when XBoard's debug log shows that the opponent died: tools/peer.sh's
# line, polyglot's, or a game that XBoard ended for it.
peer_death_logged() {
    grep -a -q -E '<second: # peer died: |<second: .*pipex_exit\(\): .*child (exited with status|terminated with signal) [0-9]|^GameEnds\([0-9]+, Error( writing to|:| reading from) second chess program' "$1" 2>/dev/null
}

# XBoard's log has a "GameEnds(RESULT, REASON, ...)" line for each game,
# saved or not; the lines without a result code are the calls that did not
# end a game.
game_endings() {
    grep -a '^GameEnds([0-9]*, [^(]' "$1"
}

# Run rather than sourced, its readers of XBoard's files are commands, for
# the scripts that only look at a match's files (the README's test).
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case ${1:-}:$# in
        games:2) pgn_games "$2" ;;
        deaths:2) peer_deaths "$2" ;;
        died:2) peer_death_logged "$2" ;;
        endings:2) game_endings "$2" ;;
        *) echo "usage: xboard_match.sh games GAMES.pgn | deaths|died|endings XBOARD.log" >&2; exit 2 ;;
    esac
fi
