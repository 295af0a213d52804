#!/usr/bin/env bash
# The WebAssembly engine's browser test, as CTest runs it: builds build/web
# (make web), then runs engine_test.mjs in headless Chromium against the
# native vorne-uci given. Exits 77 (a skip for CTest) when Chromium or Node
# is missing.
# Usage: tests/web/engine_test.sh VORNE_UCI
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
vorne_uci=${1:?usage: engine_test.sh VORNE_UCI}
cd "$root" || exit 1
# The make that may have started this test must not steer the one below.
unset MAKEFLAGS MFLAGS MAKELEVEL
for tool in node npm "${CHROMIUM:-/usr/bin/chromium}"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (tools/need_packages.sh web)"; exit 77; }
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
make --no-print-directory web >"$log" 2>&1 || { cat "$log"; echo "make web failed"; exit 1; }
exec node tests/web/engine_test.mjs build/web "$vorne_uci"
