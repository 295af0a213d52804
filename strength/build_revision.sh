#!/usr/bin/env bash
# Builds vorne-uci as it was at a git revision, for a match of two
# revisions (make sprt BASE=REV), and prints the binary's path. The source
# comes from git archive into BUILD_DIR/revisions/COMMIT, built once there
# (Release, no tests); a later call with the same commit only prints.
#
# Usage: strength/build_revision.sh REVISION BUILD_DIR [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: build_revision.sh REVISION BUILD_DIR [JOBS]}
build=${2:?usage: build_revision.sh REVISION BUILD_DIR [JOBS]}
jobs=${3:-2}
commit=$(git rev-parse --verify -q "$rev^{commit}") ||
    { echo "build_revision.sh: $rev is not a revision of this repository (a shallow clone: git fetch --unshallow)" >&2; exit 2; }
case $build in /*) ;; *) build="$PWD/$build" ;; esac
dir=$build/revisions/$commit
if [ ! -x "$dir/build/vorne-uci" ]; then
    echo "building vorne-uci of $rev (${commit:0:12}) in $dir ..." >&2
    rm -rf "$dir" && mkdir -p "$dir/src"
    git archive "$commit" | tar -x -C "$dir/src"
    if ! { cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
           cmake --build "$dir/build" -j "$jobs" --target vorne-uci; } >"$dir/build.log" 2>&1; then
        cat "$dir/build.log" >&2
        echo "build_revision.sh: $rev did not build (its messages are above and in $dir/build.log)" >&2
        exit 1
    fi
fi
echo "$dir/build/vorne-uci"
