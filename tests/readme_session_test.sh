#!/usr/bin/env bash
# The console session shown in a page (docs/console.md) must be what vorne
# does today. The page shows it as a terminal does, with each typed line
# after its prompt; the program itself writes the prompt alone. So the typed text of
# every "VORNE> text" line is vorne's input, and the expected output is the
# block with that text and its line end taken out.
# Usage: readme_session_test.sh VORNE PAGE
set -u
vorne=$1 page=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk '/<!-- session:begin -->/ { inside = 1; next }
     /<!-- session:end -->/ { inside = 0 }
     inside && !/^```/' "$page" >"$scratch/block"
if [ ! -s "$scratch/block" ]; then
    echo "no session block in $page"
    exit 1
fi
sed -n 's/^VORNE> \(..*\)$/\1/p' "$scratch/block" >"$scratch/input"
awk '/^VORNE> ./ { printf "VORNE> "; next } { print }' "$scratch/block" >"$scratch/expected"

"$vorne" <"$scratch/input" >"$scratch/actual"
if ! cmp -s "$scratch/expected" "$scratch/actual"; then
    echo "the session of $page differs from what vorne writes (< page, > vorne):"
    diff "$scratch/expected" "$scratch/actual" | head -30
    exit 1
fi
echo "$(wc -l <"$scratch/input") typed lines, output identical"
