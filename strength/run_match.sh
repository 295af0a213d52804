#!/usr/bin/env bash
# Measures VORNE's strength: XBoard plays a match between VORNE and another
# engine under a virtual X server. A line for each game as it ends gives the
# result, how it ended, VORNE's score so far and the Elo difference it gives;
# at the end the whole PGN is scored.
#
# Usage:
#   run_match.sh VORNE_BINARY OPPONENT_COMMAND GAMES TIME_CONTROL [XBOARD_OPTION...]
#   run_match.sh --score GAMES.pgn        (only scores a PGN saved earlier)
#
#   VORNE_BINARY      vorne, or vorne-uci (run through polyglot; then the
#                     match also reports how it spent its clock)
#   OPPONENT_COMMAND  the peer with its arguments as one word, e.g. fairymax
#                     or "phalanx -l-"; found on PATH or under /usr/games,
#                     and run through tools/peer.sh (which keeps Fairy-Max
#                     from a crash and tells when the peer dies).
#   GAMES             number of games; even, so that every opening line is
#                     played once with each colour.
#   TIME_CONTROL      MINUTES:SECONDS+INCREMENT, e.g. 0:30+0.3 (both engines).
#   XBOARD_OPTION...  passed to XBoard as they are, after all other options,
#                     e.g. a handicap: -secondTimeOdds 4 gives the opponent a
#                     quarter of the time (base and increment). Other clocks:
#                     -inc -1 -mps 20 gives the base time for every 20 moves
#                     (an increment of 0 or more would override -mps), and
#                     -st 0:01 one second per move (-st 1 is a minute).
#
# Environment:
#   MATCH_PGN       keep the games in this file, brought up to date after
#                   each game (default: only scored, unless interrupted)
#   MATCH_OPENINGS  opening lines (default: openings.pgn beside this script)
#   MATCH_KEEP=1    keep the work folder with XBoard's debug log
#
# Interrupted (Ctrl-C, SIGTERM), it stops XBoard and scores the games that
# were finished; they stay in MATCH_PGN, or else in a file it names.
#
# VORNE is XBoard's first engine, the opponent its second. Game 2k-1 and game
# 2k start from opening line k of the openings file, with the colours
# swapped; after the last line the file starts over. A game that the opponent
# ended by dying is no win of VORNE's: its line says so, it is left out of
# the score, and XBoard (which ends the match then) starts again from that
# game, twice at most for one game.
set -u
export LC_ALL=C   # the engine writes Latin-1 bytes; handle them as bytes
export PATH="$PATH:/usr/games"   # where Debian installs xboard and its peers
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tools/xboard_match.sh
source "$here/../tools/xboard_match.sh"

# score_pgn OPENINGS GAMES.pgn: scores the games for the player named VORNE
# and tells from which opening line, and with which colour, each game
# started. Elo: logistic model, Elo = -400 * log10(1/s - 1) for the score s
# (a draw counts 1/2). The margin is 1.96 standard errors of the mean
# per-game score, where the per-game variance is sum((x_i - s)^2) / N over
# the N games (x_i = 1, 1/2 or 0), then converted to Elo with the slope at s:
# dElo/ds = 400 / (ln(10) * s * (1-s)).
score_pgn() {
    pgn_games "$2" | awk -F'\t' -v openings="$1" '
function tag(line,   v) { v = line; sub(/^\[[A-Za-z]+ "/, "", v); sub(/"\]$/, "", v); return v }
# The moves of an opening line as one line of SAN, as pgn_games gives them.
function sanline(text,   s) {
    s = text
    gsub(/[0-9]+\.(\.\.)?/, " ", s)
    gsub(/\*[ \t]*$/, " ", s)
    gsub(/[ \t]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s)
    return s
}
BEGIN {
    while (openings != "" && (getline t < openings) > 0) {
        if (t ~ /^\[Event /) { if (cur != "") open[++nopen] = sanline(cur); cur = " "; name[nopen + 1] = tag(t); continue }
        if (t !~ /^\[/) cur = cur " " t
    }
    if (cur != "") open[++nopen] = sanline(cur)
}
{
    round = $1; white = $2; black = $3; result = $4; reason = $5
    side = (white == "VORNE") ? "w" : (black == "VORNE") ? "b" : ""
    if (side == "") { nobody++; next }
    opponent = (side == "w") ? black : white
    if ($7 == "died") { died++; next }
    if (result == "1/2-1/2") x = 0.5
    else if (result == "1-0") x = (side == "w") ? 1 : 0
    else if (result == "0-1") x = (side == "b") ? 1 : 0
    else { unfinished++; next }
    n++; sum += x; xs[n] = x
    if (x == 1) w++; else if (x == 0.5) d++; else l++
    # Which opening line the game started from: the longest that is a prefix.
    line = $6 " "; best = 0
    for (k = 1; k <= nopen; k++)
        if (index(line, open[k] " ") == 1 && (best == 0 || length(open[k]) > length(open[best]))) best = k
    if (best) { played[best, side]++; points[best, side] += x } else unknown++
    if (x != 0) next
    if (reason ~ /^False/) fault["false claim"]++
    else if (reason ~ /[Ii]llegal/) fault["illegal move"]++
    else if (reason ~ /on time/) fault["time"]++
    else if (reason !~ /mates|[Cc]heckmate|resign|adjudication/) {
        fault["forfeit"]++; forfeits = forfeits "\n  game " round ": {" reason "}"
    }
}
END {
    printf "VORNE - %s: %d games scored", opponent, n
    out = ""
    if (unfinished) out = out ", " unfinished " unfinished"
    if (nobody) out = out ", " nobody " without VORNE"
    if (died) out = out ", " died " that " opponent " ended by dying: no win for VORNE"
    if (out != "") printf " (left out: %s)", substr(out, 3)
    printf "\n"
    if (n == 0) exit 1
    s = sum / n
    for (i = 1; i <= n; i++) var += (xs[i] - s) ^ 2
    se = sqrt(var / n) / sqrt(n)
    printf "VORNE: %d wins, %d draws, %d losses; %.1f/%d = %.1f%%\n", w, d, l, sum, n, 100 * s
    if (s <= 0 || s >= 1) printf "Elo difference: %sinfinite (score %d%%: no estimate)\n", (s <= 0 ? "-" : "+"), 100 * s
    else {
        elo = -400 * log(1 / s - 1) / log(10)
        margin = 1.96 * se * 400 / (log(10) * s * (1 - s))
        e = sprintf("%+.0f", elo); if (e == "-0") e = "+0"
        printf "Elo difference: %s +/- %.0f (95%%)\n", e, margin
    }
    printf "VORNE lost by forfeit %d, illegal move %d, false claim %d, time %d%s\n", fault["forfeit"], fault["illegal move"], fault["false claim"], fault["time"], forfeits
    if (nopen) {
        print "opening line: VORNE as White (games, points) / as Black (games, points)"
        for (k = 1; k <= nopen; k++) {
            if (played[k, "w"] + played[k, "b"] == 0) { unused++; continue }
            printf "  %2d %-30s %d, %.1f / %d, %.1f%s\n", k, name[k], played[k, "w"], points[k, "w"], played[k, "b"], points[k, "b"], \
                (played[k, "w"] != played[k, "b"]) ? "   <- colours unbalanced" : ""
        }
        if (unused) printf "  %d lines not played\n", unused
        if (unknown) printf "  %d games from no line of the file\n", unknown
    }
}'
}

if [ "${1:-}" = --score ]; then
    [ $# -eq 2 ] || { echo "usage: run_match.sh --score GAMES.pgn" >&2; exit 2; }
    score_pgn "${MATCH_OPENINGS:-$here/openings.pgn}" "$2"
    exit
fi

if [ $# -lt 4 ]; then
    # The usage: this file's first comment.
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
    exit 2
fi
vorne=$1; opponent=$2; games=$3; tc=$4; shift 4
openings=${MATCH_OPENINGS:-$here/openings.pgn}

case $vorne in /*) ;; *) vorne="$PWD/$vorne" ;; esac
[ -x "$vorne" ] || { echo "$vorne is not an executable" >&2; exit 2; }
case $games in ''|*[!0-9]*|0) echo "GAMES must be a positive number" >&2; exit 2 ;; esac
[ $((games % 2)) -eq 0 ] || echo "warning: an odd number of games leaves one opening with one colour" >&2
if [[ $tc =~ ^([0-9]+(:[0-9]+)?)\+([0-9]+(\.[0-9]+)?)$ ]]; then
    base=${BASH_REMATCH[1]}; inc=${BASH_REMATCH[3]}
else
    echo "TIME_CONTROL must look like 0:30+0.3 (minutes:seconds+increment)" >&2; exit 2
fi
read -r opp_prog opp_args <<<"$opponent"
opp_path=$(command -v "$opp_prog") || { echo "$opp_prog is not installed" >&2; exit 2; }
tools=(xboard Xvfb)
case ${vorne##*/} in *uci*) tools+=(polyglot) ;; esac
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
[ -r "$openings" ] || { echo "cannot read $openings" >&2; exit 2; }
case $openings in /*) ;; *) openings="$PWD/$openings" ;; esac
lines=$(grep -c '^\[Event ' "$openings")
[ "$lines" -gt 0 ] || { echo "no opening line in $openings" >&2; exit 2; }
case ${MATCH_PGN:-} in ''|/*) ;; *) MATCH_PGN="$PWD/$MATCH_PGN" ;; esac

work=$(mktemp -d)
cleanup() {
    stop_match
    stop_xvfb
    if [ "${MATCH_KEEP:-0}" = 1 ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
if [ -n "${MATCH_PGN:-}" ]; then
    mkdir -p "$(dirname "$MATCH_PGN")" && : >"$MATCH_PGN" || exit 2
fi

start_xvfb "$work" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# A bound on the whole match: both full clocks of a 150-move game, plus slack.
# XBoard's -mps (a new clock every so many moves) and -st (a fixed time per
# move, minutes or MINUTES:SECONDS) among the options change what that is.
mps=0 st=""
for ((k = 1; k < $#; k++)); do
    case ${!k} in
        -mps) next=$((k + 1)); mps=${!next} ;;
        -st) next=$((k + 1)); st=${!next} ;;
    esac
done
seconds=$(awk -v b="$base" -v i="$inc" -v g="$games" -v mps="$mps" -v st="$st" '
    function minutes(text, p, n) { n = split(text, p, ":"); return (n == 2) ? p[1] * 60 + p[2] : p[1] * 60 }
    BEGIN {
        t = minutes(b) + 150 * i
        if (mps + 0 > 0) t = minutes(b) * int((150 + mps - 1) / mps)
        if (st != "") t = 150 * minutes(st)
        printf "%d", g * (2 * t + 30) + 120 }')

# How vorne-uci spent its clock, from its logs of every run of XBoard.
report_clock() {
    local run
    for run in $(seq "$match_runs"); do
        [ ! -f "$work/run$run/vorne-uci.log" ] || cat "$work/run$run/vorne-uci.log"
    done >"$work/vorne-uci.log"
    [ ! -s "$work/vorne-uci.log" ] || "$here/time_usage.sh" "$work/vorne-uci.log" | sed 's/^[^:]*: /time: /'
}

# After each game: the progress line, and the games so far into MATCH_PGN.
on_game() {
    print_progress "$@"
    [ -z "${MATCH_PGN:-}" ] || cp "$work/games.pgn" "$MATCH_PGN"
}
match_on_game=on_game

# Interrupted: stop XBoard, keep and score the finished games (with those
# that ended since the last look).
interrupted() {
    trap - INT TERM
    stop_match
    [ -z "$match_work" ] || poll_match "$games" record_game >/dev/null || true
    echo "interrupted: scoring the games finished so far"
    local kept=${MATCH_PGN:-}
    if [ -z "$kept" ]; then
        kept=$(mktemp --tmpdir --suffix=.pgn vorne-match.XXXXXX)
    fi
    cp "$work/games.pgn" "$kept"
    echo "games kept in $kept"
    score_pgn "$openings" "$kept"
    report_clock
    exit "$1"
}
trap 'interrupted 130' INT
trap 'interrupted 143' TERM

# (The TimeControl tag that XBoard writes to the PGN drops the fraction of the
# increment: "20+0" for 0:20+0.2.)
echo "VORNE - $opponent: $games games at $base+$inc, $lines opening lines${*:+, XBoard options: $*}"
[ -z "${MATCH_PGN:-}" ] || echo "games go to $MATCH_PGN"
# The loaded opening moves are played to both engines at once (-td 0) before
# they start to think.
match_openings=$openings
play_match "$work" "$vorne" "$opp_path${opp_args:+ $opp_args}" "$games" "$base" "$inc" "$seconds" -td 0 "$@"
case $match_status in
    0) ;;
    124|137) echo "xboard did not finish in $seconds s" ;;
    *) echo "xboard ended with status $match_status:"; grep -v aplay "$work/run$match_runs/xboard.out" | tail -n 5 ;;
esac
[ -z "$match_stopped" ] || echo "the match stopped early: $match_stopped"
[ -z "${MATCH_PGN:-}" ] || cp "$work/games.pgn" "$MATCH_PGN"
score_pgn "$openings" "$work/games.pgn"
report_clock

