#!/usr/bin/env bash
# Runs one of this folder's Node programs (match.mjs, wac.mjs), for
# match.sh and wac.sh: node.sh PROGRAM.mjs [ARGUMENT...]. Their one npm
# package, chess.js (pinned in strength/package-lock.json), goes into
# BUILD/strength (BUILD: the build folder, default build beside this
# folder) the first time, with npm ci; its messages go to
# BUILD/strength/npm-install.log.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$(dirname "$here")/build}
case $build in /*) ;; *) build="$PWD/$build" ;; esac
modules=$build/strength
for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "${0##*/}: $tool is not installed (tools/need_packages.sh match)" >&2; exit 2; }
done
# npm ci writes node_modules/.package-lock.json: older than the lock file
# (or missing) means the packages are not those pinned.
if [ ! "$modules/node_modules/.package-lock.json" -nt "$here/package-lock.json" ]; then
    mkdir -p "$modules"
    cp "$here/package.json" "$here/package-lock.json" "$modules/"
    echo "installing the npm packages of strength/ (chess.js) (npm ci in $modules) ..." >&2
    if ! (cd "$modules" && npm ci --no-audit --no-fund) >"$modules/npm-install.log" 2>&1 </dev/null; then
        cat "$modules/npm-install.log" >&2
        echo "node.sh: npm ci failed; its messages are above and in $modules/npm-install.log" >&2
        exit 1
    fi
fi
program=$1
shift
STRENGTH_MODULES=$modules exec node "$here/$program" "$@"
