#!/usr/bin/env bash
# vorne-uci's classic search (Search=Classic) searches exactly as vorne
# does: for each game of the table, typed into vorne followed by "sd N" and
# "on", and sent to vorne-uci as "position startpos moves ..." and
# "go depth N", every depth must report the
# same nodes, score and line, and the move must be the same. vorne's scores
# are converted here, independently of vorne-uci, to centipawns (a pawn is
# 110, rounded to nearest) or to moves to mate.
# Usage: uci_same_search_test.sh VORNE VORNE_UCI
set -u
vorne=$1 engine=$2
failures=0

# Knights out and back: a game near the end of vorne's 800-ply history.
dance=""
for ((i = 0; i < 195; i++)); do dance+=" g1f3 g8f6 f3g1 f6g8"; done

games=(
    "6|"
    "5|e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1"
    "5|d2d4 d7d5 c2c4 d5c4 e2e4 b7b5 a2a4 c7c6 a4b5 c6b5 b2b3 c4b3 d1b3"
    "5|e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 c7c6 g1f3 c8g4 f1e2 e7e6 e1g1 f8d6"
    "4|e2e4 f7f6 d2d4 g7g5"
    "6|e2e4 e7e6 d2d4 d7d5 e4e5 c7c5 c2c3 b8c6 g1f3 d8b6 a2a3 c5c4 b2b4 c4b3"
    "4|a2a4 h7h5 a4a5 h5h4 a5a6 h4h3 a6b7 h3g2 b7a8q g2h1n"
    "4|$dance"
)

# vorne's table rows as "depth nodes score line", the score turned into
# vorne-uci's form, then "bestmove M".
console_rows() {
    sed 's/VORNE> //g' | awk '
    function uci_score(s,   p) {
        if (s >= 10000 - 63 && s <= 10000) { p = 10000 - s; return "mate " int((p + 1) / 2) }
        if (s <= -(10000 - 63) && s >= -10000) { p = 10000 + s; return "mate " (p >= 2 ? "-" int(p / 2) : "0") }
        return "cp " (s >= 0 ? int((s * 100 + 55) / 110) : -int((-s * 100 + 55) / 110))
    }
    /^ply      nodes  score  pv$/ { table = 1; next }
    table && /^ *[0-9]+ +[0-9]+ +-?[0-9]+ / {
        line = ""
        for (i = 4; i <= NF; i++) line = line " " $i
        print $1, $2, uci_score($3) line
        next
    }
    /^Movimento do computador: / { print "bestmove " $4; table = 0 }
    /^\(movimento ilegal \)$/ { print "bestmove (none)"; table = 0 }
    '
}

# vorne-uci's info lines in the same form; the totals line before bestmove
# repeats the last depth and is left out.
uci_rows() {
    awk '
    /^info depth / {
        score = ""; line = ""; depth = ""; nodes = ""
        for (i = 2; i <= NF; i++) {
            if ($i == "depth") depth = $(i + 1)
            if ($i == "nodes") nodes = $(i + 1)
            if ($i == "score") score = $(i + 1) " " $(i + 2)
            if ($i == "pv") { for (j = i + 1; j <= NF; j++) line = line " " $j; break }
        }
        row = depth " " nodes " " score line
        if (previous != "") print previous
        previous = row
        next
    }
    /^bestmove / { previous = ""; print }
    '
}

for game in "${games[@]}"; do
    depth=${game%%|*}
    moves=${game#*|}
    name=$(awk '{ printf "%d plies", NF }' <<<"$moves")
    # The console names promotion pieces in capitals: N, B, R, Q.
    typed=$(awk '{ for (i = 1; i <= NF; i++) if (length($i) == 5) $i = substr($i, 1, 4) toupper(substr($i, 5)); print }' <<<"$moves")
    expected=$(printf '%s\nsd %s\non\n' "$typed" "$depth" | "$vorne" | console_rows)
    actual=$(printf 'setoption name Search value Classic\nposition startpos moves %s\ngo depth %s\n' "$moves" "$depth" |
        "$engine" | uci_rows)
    if [ -z "$expected" ] || [ "$expected" != "$actual" ]; then
        echo "FAIL: $name, depth $depth: vorne (<) and vorne-uci (>) differ"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | head -20
        failures=$((failures + 1))
    else
        echo "ok   $name, depth $depth: $(wc -l <<<"$expected") lines alike, $(tail -n 1 <<<"$expected")"
    fi
done

# The benchmark: the same node count.
vorne_nodes=$(echo bench | "$vorne" | sed -n 's/^Nodes: //p')
uci_nodes=$(printf 'setoption name Search value Classic\nbench\n' | "$engine" | sed -n 's/^Nodes searched  : //p')
if [ -z "$vorne_nodes" ] || [ "$vorne_nodes" != "$uci_nodes" ]; then
    echo "FAIL: bench nodes: vorne $vorne_nodes, vorne-uci $uci_nodes"
    failures=$((failures + 1))
else
    echo "ok   bench: $uci_nodes nodes in both"
fi
[ $failures -eq 0 ]
