#!/usr/bin/env bash
# Builds the engine alone, quietly: the first time it configures BUILD_DIR
# without the tests (so no GoogleTest is needed); later it keeps whatever
# configuration is there, tests or not, and builds only the program asked
# for: vorne, or vorne-uci. The build's messages go to
# BUILD_DIR/engine-build.log, shown on failure.
# Usage: tools/build_engine.sh [BUILD_DIR [JOBS [PROGRAM]]]
#        (default build/release 2 vorne)
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build/release}
jobs=${2:-2}
program=${3:-vorne}
log=$dir/engine-build.log
mkdir -p "$dir"
: >"$log"

failed() {
    cat "$log" >&2
    echo "build_engine.sh: the build failed; its messages are above and in $log" >&2
    exit 1
}

# A note only when there may be something to compile: a source changed since
# the last build of ours (or, before that, since vorne was built).
stamp=$dir/$program-build.stamp
[ -e "$stamp" ] || stamp=$dir/$program
if [ ! -x "$dir/$program" ] ||
    [ -n "$(find CMakeLists.txt rules eval search console uci perf -newer "$stamp" -print -quit)" ]; then
    echo "building $program in $dir ..." >&2
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF </dev/null >>"$log" 2>&1 || failed
fi
cmake --build "$dir" --target "$program" -j "$jobs" </dev/null >>"$log" 2>&1 || failed
touch "$dir/$program-build.stamp"
