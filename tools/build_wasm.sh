#!/usr/bin/env bash
# Builds the WebAssembly engine with Emscripten into WEB_DIR, quietly: the
# first time it configures BUILD_DIR with emcmake; later it only builds what
# changed. The build's messages go to BUILD_DIR/wasm-build.log, shown on
# failure.
# Usage: tools/build_wasm.sh [BUILD_DIR [WEB_DIR [JOBS]]]
#        (default build/wasm build/web 2)
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build/wasm}
web=${2:-build/web}
shown=$web
jobs=${3:-2}
log=$dir/wasm-build.log
mkdir -p "$dir" "$web"
web=$(cd "$web" && pwd)
: >"$log"

failed() {
    cat "$log" >&2
    echo "build_wasm.sh: the build failed; its messages are above and in $log" >&2
    exit 1
}

# Debian keeps the JavaScript modules that Emscripten's tools load (acorn)
# where only Debian's own Node looks by default.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# A note only when there may be something to compile: a source changed since
# the last build of ours.
stamp=$dir/wasm-build.stamp
if [ ! -f "$web/vorne-engine-simd.js" ] || [ ! -e "$stamp" ] ||
    [ -n "$(find CMakeLists.txt rules eval search uci web/engine -newer "$stamp" -print -quit)" ]; then
    echo "building the WebAssembly engine in $shown ..." >&2
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
    emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVORNE_WEB_DIR="$web" \
        </dev/null >>"$log" 2>&1 || failed
fi
cmake --build "$dir" -j "$jobs" </dev/null >>"$log" 2>&1 || failed
touch "$stamp"
