#!/usr/bin/env bash
# The page's browser test, as CTest and make pictures run it: builds
# build/web (make web: the engine and the page), then drives the page in
# headless Chromium with node's test runner (page_test.mjs). PICTURES_DIR,
# when set, receives its screenshots. Exits 77 (a skip for CTest) when
# Chromium or Node is missing.
# Usage: tests/web/page_test.sh
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
# The make that may have started this test must not steer the one below.
unset MAKEFLAGS MFLAGS MAKELEVEL
for tool in node npm "${CHROMIUM:-/usr/bin/chromium}"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (tools/need_packages.sh web)"; exit 77; }
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
make --no-print-directory web >"$log" 2>&1 || { cat "$log"; echo "make web failed"; exit 1; }
exec node tests/web/page_test.mjs build/web
