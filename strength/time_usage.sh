#!/usr/bin/env bash
# How vorne-uci spent its clock, read from its own log (the Log File option):
# for every move under a clock, the share of the time left that the search
# took; for every game, the time left after its last move. For "go movetime",
# apart, the share of the time allowed that the search took.
#
# Usage: time_usage.sh LOG...     (one summary per log file)
#
# A game starts at "uci" or "ucinewgame". The time a move took is the search's
# own, from the info line before its bestmove; the GUI's overhead comes on top.
set -u
[ $# -ge 1 ] || { echo "usage: time_usage.sh LOG..." >&2; exit 2; }
for log in "$@"; do
    awk -v name="$log" '
    function finish_game() {
        if (last_left >= 0) { games++; left_sum += last_left; if (least_left < 0 || last_left < least_left) least_left = last_left }
        last_left = -1
    }
    # The side to move of a position line: the FEN side (or White), flipped by
    # each move of the list.
    function side_of(line,   w, n, i, side) {
        n = split(line, w, " ")
        side = (w[2] == "fen" && w[4] == "b") ? 1 : 0
        for (i = 1; i <= n; i++) if (w[i] == "moves") return (side + n - i) % 2
        return side
    }
    function value_after(line, key,   w, n, i) {
        n = split(line, w, " ")
        for (i = 1; i < n; i++) if (w[i] == key) return w[i + 1] + 0
        return -1
    }
    BEGIN { last_left = -1; least_left = -1 }
    /^<< (uci|ucinewgame)$/ { finish_game(); next }
    /^<< position / { side = side_of(substr($0, 4)); next }
    /^<< go / {
        line = substr($0, 4)
        movetime = value_after(line, "movetime")
        left = value_after(line, side ? "btime" : "wtime")
        inc = value_after(line, side ? "binc" : "winc"); if (inc < 0) inc = 0
        searching = 1; used = 0
        next
    }
    /^>> info / && searching { t = value_after(substr($0, 4), "time"); if (t >= 0) used = t; next }
    /^>> bestmove / && searching {
        searching = 0
        if (movetime >= 0) {
            fixed++; share = movetime > 0 ? used / movetime : 0
            fixed_sum += share; if (share > fixed_max) fixed_max = share
        } else if (left > 0) {
            timed++; share = used / left
            last_left = left - used + inc
            share_sum += share; if (share > share_max) share_max = share
        }
        next
    }
    END {
        finish_game()
        printf "%s: %d moves under a clock", name, timed
        if (timed > 0) printf "; share of the time left per move: mean %.1f%%, largest %.1f%%", 100 * share_sum / timed, 100 * share_max
        if (games > 0) printf "; time left after the last move: mean %.1f s, least %.1f s (%d games)", left_sum / games / 1000, least_left / 1000, games
        if (fixed > 0) printf "; %d moves at a fixed time; share of it used per move: mean %.1f%%, largest %.1f%%", fixed, 100 * fixed_sum / fixed, 100 * fixed_max
        printf "\n"
    }' "$log"
done
