#!/usr/bin/env bash
# make install and make uninstall, under DESTDIR + PREFIX (GNU's
# conventions: DESTDIR only stages, the installed paths are PREFIX's).
#   install PREFIX BUILD_DIR  CMake's install of BUILD_DIR, then a record of
#       what it put there, PREFIX/share/vorne/installed.txt: each file, and
#       each folder that was not there before;
#   uninstall PREFIX  removes the files of that record, itself included,
#       then its folders that are left empty: the tree is as it was.
# Usage: DESTDIR=... tools/install.sh install PREFIX BUILD_DIR | uninstall PREFIX
set -eu
usage() { echo "usage: install.sh install PREFIX BUILD_DIR | uninstall PREFIX" >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1 prefix=$2
case $prefix in
    /*) ;;
    *) echo "install.sh: PREFIX must be a path from /, not '$prefix'" >&2; exit 2 ;;
esac
prefix=${prefix%/}
dest=${DESTDIR:-}
dest=${dest%/}
record=$prefix/share/vorne/installed.txt

case $action in
install)
    [ $# -eq 3 ] || usage
    build=$3
    # 1. What CMake installs, learnt from an install into a scratch folder:
    #    the folders of those files (and of the record) not yet there.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    mkdir -p "$stage${record%/*}"
    made=()
    while IFS= read -r folder; do
        [ -d "$dest$folder" ] || made+=("$folder")
    done < <(cd "$stage" && find . -mindepth 1 -type d | sed 's/^\.//' | sort)
    # A second install over the first keeps the folders the first one made.
    if [ -f "$dest$record" ]; then
        while read -r kind path; do
            [ "$kind" != folder ] || made+=("$path")
        done <"$dest$record"
    fi
    # 2. The install itself, CMake's messages on stderr.
    DESTDIR=$dest cmake --install "$build" --prefix "$prefix" 1>&2
    # 3. The record: the files of CMake's manifest, the record, the folders.
    mkdir -p "$dest${record%/*}"
    {
        sed 's/^/file /' "$build/install_manifest.txt"
        echo
        echo "file $record"
        [ ${#made[@]} -eq 0 ] || printf 'folder %s\n' "${made[@]}" | sort -u
    } | sed '/^$/d' >"$dest$record"
    echo "installed under $dest$prefix; make uninstall PREFIX=$prefix${dest:+ DESTDIR=$dest} removes it" >&2
    ;;
uninstall)
    [ $# -eq 2 ] || usage
    [ -f "$dest$record" ] || {
        echo "install.sh: nothing to uninstall: no $dest$record (make install writes it)" >&2
        exit 1
    }
    files=() folders=()
    while read -r kind path; do
        case $kind in
            file) files+=("$path") ;;
            folder) folders+=("$path") ;;
        esac
    done <"$dest$record"
    for path in "${files[@]}"; do
        rm -f "$dest$path"
        echo "-- Removed: $dest$path" >&2
    done
    # The deepest first; a folder that holds something else stays.
    [ ${#folders[@]} -eq 0 ] || printf '%s\n' "${folders[@]}" | sort -r | while IFS= read -r folder; do
        rmdir "$dest$folder" 2>/dev/null || true
    done
    ;;
*) usage ;;
esac
