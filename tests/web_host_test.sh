#!/usr/bin/env bash
# The Node form of the WebAssembly engine under hostile input, as a UNIX
# filter: it delivers everything to a slow reader before it exits, takes a
# flood of short lines in work linear in their number, and ends as the
# native VORNE_UCI does, quietly, when its reader closes the output.
# Usage: web_host_test.sh LAUNCHER VORNE_UCI   (LAUNCHER: vorne-uci.js)
set -u
launcher=${1:?usage: web_host_test.sh LAUNCHER VORNE_UCI}
native=${2:?usage: web_host_test.sh LAUNCHER VORNE_UCI}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# 1. A reader that waits a second before it reads: by then more than a pipe
# buffer is waiting, and every bestmove must still come, quit or not.
games() {
    echo uci
    for _ in $(seq 1000); do echo 'position startpos moves e2e4'; echo 'go depth 1'; done
}
for ending in eof quit; do
    count=$({ games; [ $ending = quit ] && echo quit; } | node "$launcher" | { sleep 1; grep -c '^bestmove '; })
    [ "$count" = 1000 ] || fail "a slow reader, input ended by $ending: $count bestmoves of 1000"
done
[ $failed = 0 ] && echo "ok   a slow reader gets all 1000 bestmoves, at quit and at the end of input"

# 2. 200,000 isready behind go infinite, then stop: each answered, the
# bestmove after them, and the lines taken with work linear in their number
# (a queue drained by shift moves each waiting line once per line taken).
lines=200000
{ echo uci; echo 'go infinite'; yes isready | head -n $lines; echo stop; echo quit; } |
    SHIFT_WORK_FILE="$scratch/work" node -r "$here/support/count_shifts.cjs" "$launcher" >"$scratch/flood"
readyoks=$(grep -c '^readyok$' "$scratch/flood")
last=$(tail -n 1 "$scratch/flood")
work=$(cat "$scratch/work" 2>/dev/null || echo none)
[ "$readyoks" = $lines ] || fail "a flood: $readyoks readyok of $lines"
[[ $last == "bestmove "* ]] || fail "a flood: the last line is '$last', not the bestmove"
[[ $work =~ ^[0-9]+$ ]] && [ "$work" -le $((4 * lines)) ] ||
    fail "a flood of $lines lines: shift moved $work elements (quadratic in the lines waiting)"
[ $failed = 0 ] && echo "ok   a flood of $lines isready: all answered, then the bestmove; shift work $work"

# 3. The reader takes 10 bytes and closes the output; a second later the
# engine writes again: the same end as the native program's (killed by
# SIGPIPE), with nothing on stderr.
closed_output() {
    { echo uci; sleep 1; for _ in $(seq 300); do echo 'go depth 1'; done; sleep 1; } |
        "$@" 2>"$scratch/stderr" | head -c 10 >/dev/null
    echo "${PIPESTATUS[1]}"
}
native_status=$(closed_output "$native")
status=$(closed_output node "$launcher")
[ "$status" = "$native_status" ] || fail "output closed: status $status, the native program's $native_status"
[ -s "$scratch/stderr" ] && fail "output closed: $(wc -c <"$scratch/stderr") bytes on stderr: $(head -c 300 "$scratch/stderr")"
[ $failed = 0 ] && echo "ok   output closed: status $status as the native program, stderr empty"
exit $failed
