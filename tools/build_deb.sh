#!/usr/bin/env bash
# Builds the Debian package into OUT_DIR from a copy of this tree (so that
# dpkg-buildpackage writes nothing beside the tree, where it would put its
# files), with the web page that make web built in WEB_DIR, then runs
# lintian on it, which must report no error and no warning. The build's
# messages go to OUT_DIR/build.log, shown on failure; the .deb's path is
# printed.
# Usage: tools/build_deb.sh OUT_DIR WEB_DIR [JOBS]
set -eu
cd "$(dirname "$0")/.."
root=$PWD
[ $# -ge 2 ] || { echo "usage: build_deb.sh OUT_DIR WEB_DIR [JOBS]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
jobs=${3:-2}
log=$out/build.log
: >"$log"

failed() {
    cat "$log" >&2
    echo "build_deb.sh: $1; the messages are above and in $log" >&2
    exit 1
}

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb=$out/vorne_${version}_$arch.deb
echo "building the Debian package $(basename "$deb") ..." >&2

# 1. The tree as it is, uncommitted changes included, without the builds,
#    the npm packages and git's own files.
source=$out/vorne-$version
rm -rf "$source"
mkdir -p "$source"
excluded=(--exclude=./.git --exclude=./build --exclude=./web/node_modules)
case $out in "$root"/*) excluded+=(--exclude="./${out#"$root"/}") ;; esac
tar -C "$root" -cf - "${excluded[@]}" . | tar -C "$source" -xf -

# 2. dpkg-buildpackage, whose files land in OUT_DIR, the copy's parent.
rm -f "$out"/vorne_* "$out"/vorne-dbgsym_*
(cd "$source" && VORNE_WEB=$web dpkg-buildpackage -us -uc -b -j"$jobs") </dev/null >>"$log" 2>&1 ||
    failed "dpkg-buildpackage failed"
[ -f "$deb" ] || failed "dpkg-buildpackage made no $(basename "$deb")"
rm -rf "$source"

# 3. lintian on the package, its output shown whatever it says.
lintian --fail-on error,warning "$deb" >"$out/lintian.txt" 2>&1 </dev/null ||
    { cat "$out/lintian.txt" >&2; echo "build_deb.sh: lintian reports errors or warnings on $deb" >&2; exit 1; }
cat "$out/lintian.txt" >&2
echo "$deb"
