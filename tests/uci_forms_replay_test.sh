#!/usr/bin/env bash
# Replays inputs (the fuzz corpus, say) through two forms of vorne-uci, the
# native program and another one (the WebAssembly engine under Node): each
# must end by itself with status 0 and write the same lines, but for those
# that depend on the speed of the search, which are only counted: the info
# lines of a search, its bestmove (the move of a timed search may differ)
# and readyok (answered at once during a search, so its place depends on how
# long the search took); the benchmark's times and speeds are left out.
# Usage: uci_forms_replay_test.sh NATIVE OTHER INPUT_FILE_OR_FOLDER...
#        OTHER may be a command with arguments in one word.
set -u
native=$1 other=$2
shift 2
failures=0 count=0

# The lines that must agree, then the counts of the others.
comparable() {
    awk '
    /^info depth / { infos++; next }
    /^info / && !/^info string / { infos++; next }
    /^bestmove / { bestmoves++; next }
    /^readyok$/ { readyoks++; next }
    /^info string bench: / { sub(/, best [0-9]+ ms$/, "") }
    /^Nodes\/second    : / { $0 = "Nodes/second    : (speed)" }
    /^[0-9]+ nodes [0-9]+ nps$/ { $3 = "(speed)" }
    { print }
    END { printf "(%d bestmove, %d readyok)\n", bestmoves, readyoks }'
}

for where in "$@"; do
    for input in "$where"/* "$where"; do
        [ -f "$input" ] || continue
        count=$((count + 1))
        name=${input#"$(dirname "$where")"/}
        expected=$(timeout 120 "$native" <"$input" | comparable; echo "status ${PIPESTATUS[0]}")
        # shellcheck disable=SC2086  # OTHER may be a command with arguments
        actual=$(timeout 120 $other <"$input" | comparable; echo "status ${PIPESTATUS[0]}")
        if [ "$expected" != "$actual" ]; then
            echo "FAIL: $name: the native program (<) and the other form (>) differ"
            diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | head -20
            failures=$((failures + 1))
        else
            echo "ok   $name: $(tail -n 2 <<<"$expected" | tr '\n' ' ')"
        fi
    done
done
[ "$count" -gt 0 ] || { echo "FAIL: no input"; exit 1; }
[ "$failures" -eq 0 ]
