#!/usr/bin/env bash
# The Debian package from start to end: make deb in a fresh clone of this
# repository (its committed work), then, on a bare Debian 12 in a chroot
# (tools/bare_machine.sh's, with man-db added), apt install ./vorne_*.deb,
# vorne, vorne-uci and man vorne as root and as a user, the web page's
# files, and apt purge vorne, after which the system must hold the same
# files as before the install.
#
# Usage: deb_package_test.sh REPOSITORY_ROOT WORK_DIR [JOBS]
#   WORK_DIR keeps the logs. The bare system (a debootstrap, made once) is
#   kept in the tree's build/bare, for every build of it; VORNE_BARE_DIR
#   puts it elsewhere, to share one between clones. Needs root (chroot, mount), a Debian mirror and
#   the npm registry (make web); skipped (77) without root or its packages.
set -u
root=$(cd "${1:?usage: deb_package_test.sh ROOT WORK_DIR [JOBS]}" && pwd)
mkdir -p "${2:?usage: deb_package_test.sh ROOT WORK_DIR [JOBS]}"
work=$(cd "$2" && pwd)
jobs=${3:-2}
bare=${VORNE_BARE_DIR:-$root/build/bare}
start=$SECONDS

[ "$(id -u)" -eq 0 ] || { echo "SKIP: chroot and mount need root"; exit 77; }
missing=$(VORNE_NO_INSTALL=1 "$root/tools/need_packages.sh" deb debootstrap git 2>&1) ||
    { echo "SKIP: ${missing#*: }"; exit 77; }

system=$work/system
mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    mounted=()
}
cleanup() {
    unmount_all
    rm -rf --one-file-system "$system" "$work/clone"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# A run killed outright (a timeout's SIGKILL) leaves its mounts: undo them
# before anything removes the folder, which would reach into /dev.
awk -v top="$system" 'index($2, top "/") == 1 { print $2 }' /proc/mounts | sort -r |
    while IFS= read -r point; do umount -l "$point" || exit 1; done || { echo "FAIL: cannot unmount under $system"; exit 1; }
mount_into() {  # ROOT_FOLDER
    local target
    mount -t proc proc "$1/proc" && mounted+=("$1/proc")
    for target in sys dev dev/pts; do mount --bind "/$target" "$1/$target" && mounted+=("$1/$target"); done
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { printf '%4d s  %s\n' $((SECONDS - start)) "$*"; }

# Runs a command line in the chroot, as root or as the user "vorne", in a
# login shell from an empty environment: the PATH is Debian's own for each.
as() {  # root|vorne COMMAND_LINE
    local who=$1
    shift
    if [ "$who" = root ]; then
        chroot "$system" /usr/bin/env -i TERM=dumb HOME=/root bash -lc "$*"
    else
        chroot "$system" /usr/bin/env -i TERM=dumb HOME=/home/vorne /usr/sbin/runuser -u vorne -- bash -lc "$*"
    fi
}

# Every path of the system but the kernel's file systems and /tmp.
file_list() {
    chroot "$system" find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp \) -prune -o -print |
        LC_ALL=C sort
}

# 1. The package, from a fresh clone: what a newcomer's make deb makes.
step "make deb in a fresh clone"
rm -rf "$work/clone"
git clone -q --no-local "$root" "$work/clone" || exit 1
if ! make -C "$work/clone" --no-print-directory deb JOBS="$jobs" </dev/null >"$work/make_deb.out" 2>"$work/make_deb.err"; then
    cat "$work/make_deb.err"
    echo "FAIL: make deb failed"
    exit 1
fi
deb=$(tail -n 1 "$work/make_deb.out")
[ -f "$deb" ] && [[ $(basename "$deb") =~ ^vorne_[0-9][^_]*_[a-z0-9]+\.deb$ ]] ||
    { echo "FAIL: make deb printed '$deb', not the path of a vorne_VERSION_ARCH.deb"; exit 1; }
# lintian's verdict, as make deb kept it: no error, no warning.
if grep -E '^[EW]: ' "$work/clone/build/deb/lintian.txt"; then fail "lintian reports the lines above"; fi
step "built $(basename "$deb"); lintian: $(grep -c '^[A-Z]: ' "$work/clone/build/deb/lintian.txt") tags"

# 2. The bare system, once, then a copy of it with man-db (which minbase
#    lacks) for each run.
step "the bare system"
base=$(BARE_DIR=$bare "$root/tools/bare_machine.sh" --base-only) || { echo "FAIL: no bare system"; exit 1; }
with_man=$bare/with-man
if [ ! -e "$with_man/.complete" ]; then
    rm -rf --one-file-system "$with_man" "$system"
    cp -a "$base" "$system"
    mount_into "$system"
    # mandb makes its cache folders once, which a package's trigger would
    # otherwise make at its install.
    as root 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends man-db && mandb -q' \
        </dev/null >"$work/man-db.log" 2>&1 || { tail -n 20 "$work/man-db.log"; echo "FAIL: no man-db"; exit 1; }
    unmount_all
    mv "$system" "$with_man"
    touch "$with_man/.complete"
fi
rm -rf --one-file-system "$system"
cp -a "$with_man" "$system"
mount_into "$system"
file_list >"$work/files.before"

# 3. apt install ./vorne_*.deb, as the README says.
step "apt install ./$(basename "$deb")"
cp "$deb" "$system/tmp/"
as root "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y ./$(basename "$deb")" \
    </dev/null >"$work/install.log" 2>&1 || { cat "$work/install.log"; echo "FAIL: apt install failed"; exit 1; }

# 4. Both programs and the manual pages, for root (to whom /usr/games is not
#    on PATH) and for a user (to whom it is). vorne's transcripts hold the
#    benchmark's node count and a game.
step "vorne, vorne-uci and man, as root and as a user"
for who in root vorne; do
    games=/usr/games/
    [ "$who" = root ] || games=""
    printf '#!/bin/sh\nexec chroot %q /usr/bin/env -i %s bash -lc %q\n' "$system" \
        "$([ "$who" = root ] && echo HOME=/root || echo HOME=/home/vorne /usr/sbin/runuser -u vorne --)" "${games}vorne" \
        >"$work/vorne-$who"
    chmod +x "$work/vorne-$who"
    for name in bench console_engine_on; do
        "$root/tests/transcript_test.sh" "$work/vorne-$who" "$root/tests/transcripts/$name.in" \
            "$root/tests/transcripts/$name.out" >"$work/transcript.out" 2>&1 ||
            { cat "$work/transcript.out"; fail "$who: vorne's transcript $name"; }
    done
    answer=$(printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 4\nquit\n' | as "$who" "${games}vorne-uci" 2>&1)
    for line in 'id name VORNE 1.0' uciok readyok 'bestmove [a-h][1-8][a-h][1-8]'; do
        grep -qE "^$line" <<<"$answer" || fail "$who: vorne-uci wrote no '$line': $(head -3 <<<"$answer")"
    done
    for page in vorne vorne-uci; do
        shown=$(as "$who" "MANPAGER=cat MANWIDTH=80 man $page" 2>&1)
        grep -q '^NAME' <<<"$shown" && grep -Eq "^ +$page - " <<<"$shown" ||
            fail "$who: man $page: $(head -3 <<<"$shown")"
    done
    grep -q 'python3 -m http.server' <<<"$(as "$who" 'MANPAGER=cat MANWIDTH=80 man vorne' 2>&1)" ||
        fail "$who: man vorne does not say how to serve the page"
done

# 5. The web page: make web's folder, file for file.
(cd "$work/clone/build/web" && find . -type f | LC_ALL=C sort) >"$work/web.built"
(cd "$system/usr/share/vorne/web" && find . -type f | LC_ALL=C sort) >"$work/web.installed"
cmp -s "$work/web.built" "$work/web.installed" || fail "the installed page's files differ from make web's"
while IFS= read -r name; do
    cmp -s "$work/clone/build/web/$name" "$system/usr/share/vorne/web/$name" || fail "the installed $name differs"
done <"$work/web.built"
[ -s "$work/web.built" ] || fail "no page built"

# 6. apt purge vorne: no file of it left, and none of anything else made.
step "apt purge vorne"
as root 'DEBIAN_FRONTEND=noninteractive apt-get purge -y vorne' </dev/null >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log"; fail "apt purge failed"; }
rm -f "$system/tmp/$(basename "$deb")"
file_list >"$work/files.after"
LC_ALL=C comm -3 "$work/files.before" "$work/files.after" | sed 's/^\t/+ /; t; s/^/- /' >"$work/files.diff"
if [ -s "$work/files.diff" ]; then
    cat "$work/files.diff"
    fail "apt purge vorne left the system unlike before the install (+ new, - gone)"
fi
as root 'dpkg-query -W vorne' >/dev/null 2>&1 && fail "dpkg still knows vorne"

step "done"
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "the package builds, installs, runs for root and a user, and purges to nothing"
