#!/usr/bin/env bash
# How the match scripts tell a game that the opponent ended by dying from one
# that VORNE won, on small fixtures made from what XBoard writes (its PGN
# comments and debug log lines), and tools/peer.sh with a stand-in engine.
# No XBoard runs here (peer_deaths_xboard_test.sh provokes real deaths).
set -u
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../tools/xboard_match.sh
source "$root/tools/xboard_match.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
check() {  # WHAT EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

# --- The records of a PGN: the "died" field from XBoard's comment. ---
# Games 1, 2 and 6 are XBoard's words for the second engine's death (6 with
# the comment wrapped as XBoard wraps long lines), 4 the note follow_match
# adds when it died while thinking; 3 is VORNE's own death, 5 a real win.
game() {  # ROUND WHITE BLACK RESULT MOVETEXT
    printf '[Event "Computer Chess Game"]\n[Site "here"]\n[Round "%s"]\n[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n%s\n\n' "$@"
}
{
    game 1 VORNE "Fairy-Max 5.0b" 1-0 $'1. e4 {+0.05/6}\n{Error writing to second chess program} 1-0'
    game 2 "Fairy-Max 5.0b" VORNE 0-1 $'1. e4 {+0.05/6} e5\n{Error: second chess program (/usr/games/fairymax) exited unexpectedly} 0-1'
    game 3 VORNE "Fairy-Max 5.0b" 0-1 $'1. e4 {+0.05/6}\n{Error writing to first chess program} 0-1'
    game 4 "Fairy-Max 5.0b" VORNE 0-1 $'1. d4 Nf6 2. c4\n{Black wins on time; peer died: fairymax, signal 11 (SEGV)} 0-1'
    game 5 VORNE "Fairy-Max 5.0b" 1-0 $'1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#\n{Xboard adjudication: Checkmate} 1-0'
    game 6 VORNE "Fairy-Max 5.0b" 1-0 $'1. e4 {+0.05/6} {Error: second chess program\n(/a/long/path/tools/peer.sh fairymax) exited unexpectedly} 1-0'
} >"$tmp/games.pgn"
check "the died field of each game" "1:died 2:died 3: 4:died 5: 6:died" \
    "$(pgn_games "$tmp/games.pgn" | awk -F'\t' '{ printf "%s%s:%s", (NR > 1) ? " " : "", $1, $7 }')"
# Run as a command, the readers give what the sourced functions give.
check "the readers as commands" "$(pgn_games "$tmp/games.pgn")" "$("$root/tools/xboard_match.sh" games "$tmp/games.pgn")"
"$root/tools/xboard_match.sh" games 2>/dev/null
check "a reader without its file" 2 "$?"

# --- The scores leave those games out, and say so. ---
summary=$(MATCH_OPENINGS=/dev/null "$root/strength/run_match.sh" --score "$tmp/games.pgn" | head -n 2)
check "the summary of the PGN" \
    "VORNE - Fairy-Max 5.0b: 2 games scored (left out: 4 that Fairy-Max 5.0b ended by dying: no win for VORNE)
VORNE: 1 wins, 0 draws, 1 losses; 1.0/2 = 50.0%" "$summary"
match_points2=0 match_count=0
progress=$(pgn_games "$tmp/games.pgn" | sed -n '4,5p' | while IFS= read -r record; do
    print_progress "$record" "${record%%$'\t'*}" 6
done)
check "the progress lines of a death and a win" \
    "game 4/6: Fairy-Max 5.0b - VORNE 0-1 {Black wins on time; peer died: fairymax, signal 11 (SEGV)}: not counted, Fairy-Max 5.0b died (no win for VORNE)
game 5/6: VORNE - Fairy-Max 5.0b 1-0 {Xboard adjudication: Checkmate}; VORNE 1/1 (100%), Elo n/a" "$progress"

# --- The debug log: in which game the opponent died (tools/peer.sh's line,
# or polyglot's for a UCI peer behind it; polyglot's line about the first
# engine, VORNE, is no peer's death). The "GameEnds(0, (null), 2)" line
# that a new game brings ends no game. ---
cat >"$tmp/xboard.log" <<'LOG'
New game (1): vorne-Fairy-Max 5.0b (w)
1816 >second: computer
GameEnds(27, Xboard adjudication: Checkmate, 4)
GameEnds(0, (null), 2)
New game (2): vorne-Fairy-Max 5.0b (b)
2153 <second: move e7e5
2160 <second: # peer died: fairymax, signal 11 (SEGV)
GameEnds(26, White wins on time, 4)
GameEnds(26, White wins on time, 2)
New game (3): vorne-Fairy-Max 5.0b (w)
GameEnds(28, Draw by repetition, 4)
3000 <second: # peer died: fairymax, exit status 1
New game (4): vorne-uci-GNU Chess (w)
4000 <first : tellusererror POLYGLOT: pipex_exit(): /a/build/vorne-uci: child exited with status 1.
4100 <second: tellusererror POLYGLOT: pipex_exit(): /usr/games/gnuchessu: child exited with status 134.
GameEnds(26, White wins on time, 4)
New game (5): vorne-uci-Stockfish (b)
5100 <second: tellusererror POLYGLOT: pipex_exit(): stockfish: child terminated with signal 11.
GameEnds(27, Black wins on time, 4)
LOG
check "the games of the deaths in the log" $'2\tpeer died: fairymax, signal 11 (SEGV)\nafter 3\tpeer died: fairymax, exit status 1
4\tpeer died: /usr/games/gnuchessu: child exited with status 134\n5\tpeer died: stockfish: child terminated with signal 11' \
    "$(peer_deaths "$tmp/xboard.log")"
peer_death_logged "$tmp/xboard.log" || check "a death in the log" "seen" "not seen"
grep -v 'peer died' "$tmp/xboard.log" >"$tmp/alive.log"
grep -v '<second: .*pipex_exit' "$tmp/alive.log" >"$tmp/first-died.log"
! peer_death_logged "$tmp/first-died.log" || check "polyglot's line about VORNE" "not the peer's" "the peer's"
grep -E '^New game|<second: .*pipex_exit|^GameEnds' "$tmp/xboard.log" >"$tmp/polyglot.log"
peer_death_logged "$tmp/polyglot.log" || check "polyglot's line about the peer" "seen" "not seen"
grep -v '<second: .*pipex_exit' "$tmp/alive.log" >"$tmp/alive2.log" && mv "$tmp/alive2.log" "$tmp/alive.log"
echo 'GameEnds(26, Error writing to first chess program, 2)' >>"$tmp/alive.log"
! peer_death_logged "$tmp/alive.log" || check "VORNE's death in the log" "not the peer's" "the peer's"
echo 'GameEnds(26, Error writing to second chess program, 2)' >>"$tmp/alive.log"
peer_death_logged "$tmp/alive.log" || check "XBoard's words in the log" "seen" "not seen"

# --- A game copied into the match's PGN: its number across the runs, and
# the note in its closing comment, or a comment where it had none. ---
renumber_game "$tmp/games.pgn" 5 12 "Xboard adjudication: Checkmate; peer died: x" >"$tmp/copy.pgn"
printf '[Event "e"]\n[Round "1"]\n[White "VORNE"]\n[Black "Fairy-Max"]\n[Result "1-0"]\n\n1. e4 e5 1-0\n' >"$tmp/bare.pgn"
renumber_game "$tmp/bare.pgn" 1 3 "peer died: y" >>"$tmp/copy.pgn"
check "renumbered games" $'12\t1-0\tXboard adjudication: Checkmate; peer died: x\tdied\n3\t1-0\tpeer died: y\tdied' \
    "$(pgn_games "$tmp/copy.pgn" | cut -f1,4,5,7)"
check "the moves of a renumbered game" "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7#" "$(pgn_games "$tmp/copy.pgn" | head -n1 | cut -f6)"
# As play_match copies a finished game of a run: a game without a closing
# comment keeps none (its record's reason is an empty field).
mkdir -p "$tmp/run"
cp "$tmp/bare.pgn" "$tmp/run/games.pgn"
match_work=$tmp/run match_all=$tmp/all.pgn match_seen=1 match_run_died=0 match_on_game=true
record_game "$(pgn_games "$tmp/run/games.pgn")" 7 9
check "a game copied by play_match" $'7\t1-0\t\t' "$(pgn_games "$tmp/all.pgn" | cut -f1,4,5,7)"

# --- Opening lines for a run that starts at game 4 of 7, from 3 lines:
# lines 2, 3, 3 and 1 (after the last line the file starts over). ---
printf '[Event "a"]\n\n1. e4 *\n\n[Event "b"]\n\n1. d4 *\n\n[Event "c"]\n1. c4 *\n' >"$tmp/openings.pgn"
check "the opening lines of games 4 to 7" "b c c a" \
    "$(opening_lines "$tmp/openings.pgn" 4 7 | sed -n 's/^\[Event "\(.*\)"\]$/\1/p' | tr '\n' ' ' | sed 's/ $//')"

# --- tools/peer.sh with a stand-in engine: what it withholds from a
# program named fairymax, that each line reaches the engine at once, and
# the line it writes when the engine dies. ---
mkdir -p "$tmp/bin"
cat >"$tmp/bin/fairymax" <<'ENGINE'
#!/usr/bin/env bash
while IFS= read -r line; do
    case $line in
        ping*) echo "pong ${line#ping }" ;;
        segv) kill -SEGV $$ ;;
        exit*) exit "${line#exit }" ;;
        *) echo "got $line" ;;
    esac
done
ENGINE
chmod +x "$tmp/bin/fairymax"
ln -s fairymax "$tmp/bin/other"
input=$'xboard\ncomputer\nresult 1-0 {White mates}\nresultant\nnew\n'
check "what fairymax gets" $'got xboard\ngot resultant\ngot new' "$(printf '%s' "$input" | "$root/tools/peer.sh" "$tmp/bin/fairymax")"
check "what another engine gets" $'got xboard\ngot computer\ngot result 1-0 {White mates}\ngot resultant\ngot new' \
    "$(printf '%s' "$input" | "$root/tools/peer.sh" "$tmp/bin/other")"
coproc PEER { "$root/tools/peer.sh" "$tmp/bin/fairymax"; }
peer_pid=$PEER_PID   # bash unsets PEER_PID once it has reaped the coprocess
answers=""
for n in 1 2; do
    echo "ping $n" >&"${PEER[1]}"
    IFS= read -r -t 10 answer <&"${PEER[0]}" || answer="(nothing in 10 s)"
    answers="$answers$answer;"
done
to_peer=${PEER[1]}
exec {to_peer}>&-   # its end of input: the stand-in ends
wait "$peer_pid" 2>/dev/null || true
check "answers to pings, one at a time" "pong 1;pong 2;" "$answers"
for case in "segv|139|# peer died: fairymax, signal 11 (SEGV)" "exit 3|3|# peer died: fairymax, exit status 3" "exit 0|0|got x"; do
    IFS='|' read -r command status last <<<"$case"
    output=$(printf 'x\n%s\n' "$command" | "$root/tools/peer.sh" "$tmp/bin/fairymax" 2>&1)
    check "the end of '$command'" "$status|$last" "$?|$(tail -n 1 <<<"$output")"
done

# --- The real Fairy-Max, sent what XBoard sends it before a game, with
# "computer" before its first move, lives through tools/peer.sh. Alone it
# dies in about half of such starts where the C library does not use its
# AVX-512 string functions; they are turned off here, as on those machines.
# (Each start takes Fairy-Max two seconds.) ---
fairymax=$(PATH="$PATH:/usr/games" command -v fairymax)
if [ -n "$fairymax" ]; then
    start=$'xboard\nprotover 2\nnew\nrandom\nlevel 0 0:10 0.1\npost\nhard\neasy\nping 1\nforce\ncomputer\ntime 1000\notim 1000\ne2e4\nquit\n'
    deaths=0
    for _ in $(seq 6); do
        printf '%s' "$start" | GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX512F,-AVX512BW,-AVX512VL \
            "$root/tools/peer.sh" "$fairymax" >/dev/null 2>&1
        [ $? -lt 128 ] || deaths=$((deaths + 1))
    done
    check "deaths of Fairy-Max through tools/peer.sh in 6 starts" 0 "$deaths"
else
    echo "fairymax is not installed: its starts are not tried"
fi

[ "$failures" = 0 ] || { echo "FAILED: $failures checks"; exit 1; }
echo "peer deaths: all checks passed"
