#!/usr/bin/env bash
# make install and make uninstall (tools/install.sh) from a built tree: into
# a PREFIX that holds files and an empty folder of its own, into a DESTDIR,
# twice over, and with nothing installed. After each uninstall the tree must
# be as it was before, folder for folder, and the installed programs must
# have run. Then the default PREFIX, for root and for a user, as make sees it.
# Usage: install_test.sh REPOSITORY_ROOT BUILD_DIR (vorne and vorne-uci built)
set -u
root=$(cd "${1:?usage: install_test.sh ROOT BUILD_DIR}" && pwd)
build=$(cd "${2:?usage: install_test.sh ROOT BUILD_DIR}" && pwd)
install=$root/tools/install.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every path under FOLDER with its type and mode.
tree() { (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort); }

# Installs (as DESTDIR + PREFIX), runs what was installed, uninstalls, and
# compares the tree under TOP with what it was. TIMES installs in a row.
round_trip() {  # NAME TOP DESTDIR PREFIX TIMES
    local name=$1 top=$2 dest=$3 prefix=$4 times=$5 i
    tree "$top" >"$tmp/before"
    for ((i = 0; i < times; i++)); do
        DESTDIR=$dest "$install" install "$prefix" "$build" 2>"$tmp/err" ||
            { cat "$tmp/err"; fail "$name: install failed"; return; }
    done
    local here=$dest$prefix
    echo sai | "$here/bin/vorne" | cmp -s - <(echo sai | "$build/vorne") || fail "$name: the installed vorne did not run as the built one"
    printf 'uci\nquit\n' | "$here/bin/vorne-uci" | grep -qx uciok || fail "$name: the installed vorne-uci did not run"
    cmp -s "$root/docs/vorne.6" "$here/share/man/man6/vorne.6" || fail "$name: no manual page vorne.6"
    # The record names the installed paths, which DESTDIR only stages.
    grep -q "^file $prefix/bin/vorne\$" "$here/share/vorne/installed.txt" || fail "$name: the record does not name $prefix/bin/vorne"
    DESTDIR=$dest "$install" uninstall "$prefix" 2>"$tmp/err" || { cat "$tmp/err"; fail "$name: uninstall failed"; return; }
    tree "$top" | diff "$tmp/before" - >"$tmp/diff" || { cat "$tmp/diff"; fail "$name: the tree is not as it was"; }
}

# 1. A PREFIX with a program and an empty folder of its own, both kept.
mkdir -p "$tmp/prefix/bin" "$tmp/prefix/share/man/man1"
echo other >"$tmp/prefix/bin/other"
round_trip prefix "$tmp/prefix" "" "$tmp/prefix" 1
[ -f "$tmp/prefix/bin/other" ] && [ -d "$tmp/prefix/share/man/man1" ] || fail "prefix: uninstall removed what was there before"

# 2. Staged: DESTDIR in front of /usr/local; twice, then once uninstalled.
mkdir -p "$tmp/stage"
round_trip staged "$tmp/stage" "$tmp/stage" /usr/local 1
round_trip "installed twice" "$tmp/stage" "$tmp/stage" /usr/local 2
[ -z "$(ls -A "$tmp/stage")" ] || fail "staged: the staging folder is not empty again"

# 3. Nothing installed, or a PREFIX that is no path from /: refused, and
#    nothing changes.
tree "$tmp" >"$tmp/before.all"
cases=("uninstall $tmp/nowhere|nothing to uninstall" "install relative/prefix $build|must be a path from /")
for case in "${cases[@]}"; do
    read -r -a words <<<"${case%|*}"
    if "$install" "${words[@]}" >"$tmp/out" 2>&1; then
        fail "install.sh ${case%|*} succeeded"
    else
        grep -q "${case#*|}" "$tmp/out" || fail "install.sh ${case%|*}: $(cat "$tmp/out")"
    fi
done
tree "$tmp" | grep -v ' ./\(out\|before\.all\)$' | diff <(grep -v ' ./\(out\|before\.all\)$' "$tmp/before.all") - ||
    fail "a refused command changed something"

# 4. The default PREFIX: /usr/local for root, ~/.local for anyone else
#    (what make would run, not run: make -n).
default_prefix() {  # [USER]
    local run=()
    [ -z "${1:-}" ] || run=(runuser -u "$1" --)
    "${run[@]}" env HOME="$tmp/home" make -n -C "$root" --no-print-directory install 2>/dev/null |
        sed -n 's/.*tools\/install\.sh install "\([^"]*\)".*/\1/p'
}
if [ "$(id -u)" -eq 0 ]; then
    [ "$(default_prefix)" = /usr/local ] || fail "root's default PREFIX is '$(default_prefix)', not /usr/local"
    # A user's, as nobody, where nobody may read this tree.
    if id nobody >/dev/null 2>&1 && runuser -u nobody -- test -r "$root/Makefile"; then
        [ "$(default_prefix nobody)" = "$tmp/home/.local" ] ||
            fail "a user's default PREFIX is '$(default_prefix nobody)', not ~/.local"
    else
        echo "a user's default PREFIX not checked: nobody cannot read $root"
    fi
else
    [ "$(default_prefix)" = "$tmp/home/.local" ] || fail "a user's default PREFIX is '$(default_prefix)', not ~/.local"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "install and uninstall leave every tree as it was"
