#!/usr/bin/env bash
# Builds the web page into OUT_DIR (default build/web), beside the engine's
# files, which it leaves alone. The npm packages (pinned in
# web/package-lock.json) are installed into OUT_DIR/../web-modules with npm
# ci the first time and again whenever the lock file changes; their messages
# go to web-modules/npm-install.log (not into OUT_DIR, which is published),
# shown on failure. Quiet when all is there.
# Usage: tools/build_page.sh [OUT_DIR]
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/web}
mkdir -p "$out"

for tool in node npm; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "build_page.sh: $tool is missing (tools/need_packages.sh web installs it)" >&2; exit 1; }
done

# The npm packages live beside OUT_DIR, never in web/: npm ci runs in a copy
# of the package files. node_modules/.package-lock.json, which npm ci
# writes, older than the lock file means they are not the pinned ones.
modules=$(dirname "$out")/web-modules
installed=$modules/node_modules/.package-lock.json
if [ ! "$installed" -nt web/package-lock.json ]; then
    echo "installing the page's npm packages (npm ci in $modules) ..." >&2
    mkdir -p "$modules"
    cp web/package.json web/package-lock.json web/.npmrc "$modules/"
    log=$modules/npm-install.log
    if ! (cd "$modules" && npm ci --no-audit --no-fund) >"$log" 2>&1 </dev/null; then
        cat "$log" >&2
        echo "build_page.sh: npm ci failed; its messages are above and in $log" >&2
        exit 1
    fi
    touch "$installed"
fi
VORNE_WEB_MODULES=$modules node web/build.mjs "$out" >/dev/null
