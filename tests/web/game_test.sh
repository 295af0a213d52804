#!/usr/bin/env bash
# The page's game logic and UCI client under Node (game_test.mjs), against
# the native VORNE_UCI. The page's npm packages are installed first when
# they are not (tools/build_page.sh, which also builds the page into
# WEB_DIR); they live beside WEB_DIR, out of the source tree, so the test is
# bundled with them by esbuild, as the page is, before it runs. Exits 77, a
# skip, without Node.
# Usage: tests/web/game_test.sh WEB_DIR VORNE_UCI
set -u
[ $# = 2 ] || { echo "usage: game_test.sh WEB_DIR VORNE_UCI" >&2; exit 2; }
web=$1 vorne_uci=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in node npm; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (tools/need_packages.sh web)"; exit 77; }
done
"$root/tools/build_page.sh" "$web" || exit 1
modules=$(cd "$web/.." && pwd)/web-modules
bundle=$modules/game_test.mjs
# shellcheck disable=SC2016  # JavaScript, in single quotes
node --input-type=module -e '
    import { createRequire } from "node:module";
    const [modules, entry, outfile] = process.argv.slice(1);
    const { build } = createRequire(`${modules}/package.json`)("esbuild");
    await build({ entryPoints: [entry], outfile, bundle: true, platform: "node", format: "esm",
                  nodePaths: [`${modules}/node_modules`], logLevel: "warning" });
' "$modules" "$root/tests/web/game_test.mjs" "$bundle" || { echo "the test's bundle failed"; exit 1; }
exec node "$bundle" "$vorne_uci"
