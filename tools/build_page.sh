#!/usr/bin/env bash
# Builds the web page into OUT_DIR (default build/web), beside the engine's
# files, which it leaves alone. The npm packages (pinned in
# web/package-lock.json) are installed into web/node_modules with npm ci
# the first time and again whenever the lock file changes; their messages
# go to build/npm-install.log (not into OUT_DIR, which is published), shown
# on failure. Quiet when all is there.
# Usage: tools/build_page.sh [OUT_DIR]
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/web}
mkdir -p "$out"

for tool in node npm; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "build_page.sh: $tool is missing (tools/need_packages.sh web installs it)" >&2; exit 1; }
done

# npm ci writes node_modules/.package-lock.json: older than the lock file
# means the packages are not the pinned ones any more.
installed=web/node_modules/.package-lock.json
if [ ! -e "$installed" ] || [ web/package-lock.json -nt "$installed" ]; then
    echo "installing the page's npm packages (npm ci in web/) ..." >&2
    mkdir -p build
    log=build/npm-install.log
    if ! (cd web && npm ci --no-audit --no-fund) >"$log" 2>&1 </dev/null; then
        cat "$log" >&2
        echo "build_page.sh: npm ci failed; its messages are above and in $log" >&2
        exit 1
    fi
    touch "$installed"
fi
node web/build.mjs "$out" >/dev/null
