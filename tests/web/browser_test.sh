#!/usr/bin/env bash
# A browser test, as CTest and make pictures run it: builds WEB_DIR (make
# web; WEB_DIR is make's BUILD/web), then runs TEST, a node script of this
# folder that drives headless Chromium, on WEB_DIR and the ARGUMENTs:
#   page_test.mjs               the page (PICTURES_DIR, when set, receives
#                               its screenshots)
#   engine_test.mjs VORNE_UCI   the WebAssembly engine, beside the native
#                               vorne-uci given
# Exits 77 (a skip for CTest) when Chromium or Node is missing.
# Usage: tests/web/browser_test.sh WEB_DIR TEST [ARGUMENT...]
set -u
[ $# -ge 2 ] || { echo "usage: browser_test.sh WEB_DIR TEST [ARGUMENT...]" >&2; exit 2; }
web=$1 test=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
# The make that may have started this test must not steer the one below.
unset MAKEFLAGS MFLAGS MAKELEVEL
for tool in node npm "${CHROMIUM:-/usr/bin/chromium}"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (tools/need_packages.sh web)"; exit 77; }
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
make --no-print-directory web BUILD="$(dirname "$web")" >"$log" 2>&1 || { cat "$log"; echo "make web failed"; exit 1; }
exec node "tests/web/$test" "$web" "$@"
