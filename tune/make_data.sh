#!/usr/bin/env bash
# Makes the tuner's positions: PROCESSES self-play processes at once, GAMES
# games in all at NODES nodes a move, their positions gathered into OUT.
# The same arguments make the same file.
# Usage: tune/make_data.sh OUT [GAMES [PROCESSES [NODES [BUILD_DIR [FIRST_SEED]]]]]
#        (default 6000 games, 4 processes, 8000 nodes, build/release, 0);
#        process p plays with seed FIRST_SEED + p.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$1
games=${2:-6000}
processes=${3:-4}
nodes=${4:-8000}
build=${5:-$here/../build/release}
first_seed=${6:-0}
cmake --build "$build" --target selfplay -j "$processes" >/dev/null
parts=()
for ((p = 0; p < processes; ++p)); do
    share=$(( games / processes + (p < games % processes ? 1 : 0) ))
    "$build/tune/selfplay" "$here/../strength/openings.pgn" "$share" "$((first_seed + p))" "$nodes" >"$out.part$p" &
    parts+=("$out.part$p")
done
wait
cat "${parts[@]}" >"$out"
rm -f "${parts[@]}"
echo "make_data.sh: $(wc -l <"$out") positions in $out" >&2
