#!/usr/bin/env bash
# Runs vorne with a transcript's input and compares its output byte for byte
# with the expected output. Only timing fields are masked, in both.
# Usage: transcript_test.sh VORNE INPUT EXPECTED
set -u
vorne=$1 input=$2 expected=$3

# Timing fields: bench times and speed, and the centiseconds of xboard's
# thinking lines (depth score centiseconds nodes pv...).
mask() {
    LC_ALL=C sed -E \
        -e 's/^Time: -?[0-9]+ ms$/Time: <ms> ms/' \
        -e 's/^Best time: -?[0-9]+ ms$/Best time: <ms> ms/' \
        -e 's/^Nodes per second: -?[0-9]+ \([0-9.]+ MIPS\)$/Nodes per second: <nps> (<mips> MIPS)/' \
        -e 's/^([0-9]+ -?[0-9]+ )-?[0-9]+( [0-9]+( |$))/\1<cs>\2/'
}

actual=$(mktemp)
trap 'rm -f "$actual" "$actual.a" "$actual.e"' EXIT
"$vorne" <"$input" >"$actual"
status=$?
if [ "$status" -ne 0 ]; then
    echo "exit status $status, expected 0"
    exit 1
fi
mask <"$actual" >"$actual.a"
mask <"$expected" >"$actual.e"
if ! cmp -s "$actual.a" "$actual.e"; then
    echo "output differs from $expected (< expected, > actual):"
    diff "$actual.e" "$actual.a" | head -40
    exit 1
fi
