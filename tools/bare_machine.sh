#!/usr/bin/env bash
# A newcomer's first hour on a bare Debian 12, measured: a minimal bookworm
# (debootstrap --variant=minbase, plus git) in a folder, a fresh clone of this
# repository in it, and in a chroot, first as root, then as a user whose
# sudo needs no password (a measured run has no terminal to type one on):
#   ./play  (typing "sai"), once on the bare system, then once more;
#   ./check, the first time, then once more.
# Each gets its wall-clock time, the packages it installed and its exit
# status; the lines ./play wrote to stderr are counted too. With RUNS above
# 1 each user's run is repeated on a new copy of the bare system and the
# medians are given as well.
#
# Usage: sudo tools/bare_machine.sh [--play-only | --base-only] [RUNS]   (default 1)
#   --play-only  measures ./play alone (minutes, not the hour of ./check)
#   --base-only  makes the bare system (or finds it made) and prints its
#                folder, for other tests to copy (the Debian package's)
# Environment:
#   BARE_DIR  the work folder (default: a new one under /var/tmp). The bare
#             system is kept there, in base/, and reused by later runs: delete
#             it to start from a new debootstrap. Each run of this script
#             keeps its logs in BARE_DIR/logs/DATE-TIME/.
#   MIRROR    the Debian mirror for debootstrap (default: the first one that
#             this machine's apt sources name)
#   REVISION  what to clone (default HEAD); committed work only
#   USERS     which of root and user to run (default "root user")
#   BARE_CA   a file of certificates for the bare system to trust as well,
#             for a network whose proxy presents its own (npm then reaches
#             its registry through it); Node is pointed at them
# The machine must run Debian (debootstrap and git are installed if missing)
# and reach a Debian mirror; this script must run as root (for chroot and
# mounts). What was mounted is unmounted on exit, even on Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

play_only=0 base_only=0
case ${1:-} in
    --play-only) play_only=1; shift ;;
    --base-only) base_only=1; shift ;;
esac
runs=${1:-1}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: bare_machine.sh [--play-only | --base-only] [RUNS]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "bare_machine.sh: chroot and mount need root" >&2; exit 1; }
revision=$(git rev-parse --verify "${REVISION:-HEAD}^{commit}")
users=${USERS:-root user}
extra_ca=${BARE_CA:-}
[ -z "$extra_ca" ] || [ -r "$extra_ca" ] || { echo "bare_machine.sh: BARE_CA: cannot read $extra_ca" >&2; exit 1; }

tools/need_packages.sh bare

# The mirror of this machine's apt sources (one-line or deb822 format).
host_mirror() {
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
        awk '/^deb / { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; exit } }
             /^URIs:/ { print $2; exit }'
}
mirror=${MIRROR:-$(host_mirror)}
[ -n "$mirror" ] || { echo "bare_machine.sh: no Debian mirror found: set MIRROR" >&2; exit 1; }

work=${BARE_DIR:-$(mktemp -d /var/tmp/vorne-bare.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
logs=$work/logs/$(date +%Y%m%d-%H%M%S)
mkdir -p "$logs"
base=$work/base
system=$work/system

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" 2>/dev/null || true
    done
    mounted=()
}
cleanup() {
    unmount_all
    [ ! -d "$system" ] || rm -rf --one-file-system "$system"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_into() {  # ROOT_FOLDER: /proc, /sys, /dev and /dev/pts, as a chroot wants them
    local target
    mount -t proc proc "$1/proc" && mounted+=("$1/proc")
    for target in sys dev dev/pts; do
        mount --bind "/$target" "$1/$target" && mounted+=("$1/$target")
    done
}

ca_in_system=/usr/local/share/ca-certificates/bare-machine-extra.crt
in_chroot() {
    chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        ${extra_ca:+NODE_EXTRA_CA_CERTS=$ca_in_system} "$@"
}

# 1. The bare system, made once: minbase, git, sudo, and a user "vorne"
#    allowed everything through sudo without a password.
if [ ! -e "$base/.complete" ]; then
    rm -rf --one-file-system "$base"
    echo "debootstrap: a minimal bookworm into $base (from $mirror) ..." >&2
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
        { tail -n 20 "$logs/debootstrap.log" >&2; exit 1; }
    cp -a "$base" "$system"
    mount_into "$system"
    in_chroot sh -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y git sudo' \
        </dev/null >"$logs/base-packages.log" 2>&1 || { tail -n 20 "$logs/base-packages.log" >&2; exit 1; }
    # Then the lists go, as on a machine whose lists were never fetched.
    in_chroot sh -c 'apt-get clean; rm -rf /var/lib/apt/lists/*; useradd -m -s /bin/bash vorne' </dev/null
    echo 'vorne ALL=(ALL) NOPASSWD: ALL' >"$system/etc/sudoers.d/vorne"
    chmod 440 "$system/etc/sudoers.d/vorne"
    unmount_all
    rm -rf --one-file-system "$base"
    mv "$system" "$base"
    touch "$base/.complete"
fi
[ "$base_only" = 0 ] || { echo "$base"; exit 0; }

# The packages installed in ROOT_FOLDER (default: the system in use).
# shellcheck disable=SC2016  # dpkg-query's own ${field}
packages() { chroot "${1:-$system}" dpkg-query -W -f='${db:Status-Status}\n' | grep -c '^installed$'; }

# Runs COMMAND in the clone as WHO, timed; keeps its stdout and stderr.
timed() {  # WHO NAME COMMAND
    local who=$1 name=$2 command=$3 home=/root user=() start end status=0
    [ "$who" = root ] || { home=/home/vorne; user=(runuser -u vorne --); }
    local log=$logs/$run-$who-$name
    start=$(date +%s.%N)
    in_chroot "${user[@]}" env HOME="$home" bash -c "cd ~/vorne && $command" \
        </dev/null >"$log.out" 2>"$log.err" || status=$?
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", e - s }' >"$log.seconds"
    echo "$status" >"$log.status"
}

report() {  # WHO NAME PACKAGES_BEFORE
    local log=$logs/$run-$1-$2 after
    after=$(packages)
    echo "$((after - $3))" >"$log.packages"
    printf '%-5s %-5s %-12s %8s s  %4s packages  exit %s  %s lines on stderr\n' "$run" "$1" "$2" \
        "$(cat "$log.seconds")" "$(cat "$log.packages")" "$(cat "$log.status")" "$(wc -l <"$log.err")"
}

echo "revision $(git log -1 --format='%h %s' "$revision" | cut -c1-70)"
echo "bare system: $(packages "$base") packages; logs in $logs"
echo "run   who   what          time      installed"
for run in $(seq "$runs"); do
    for who in $users; do
        rm -rf --one-file-system "$system"
        cp -a "$base" "$system"
        [ -z "$extra_ca" ] || { mkdir -p "$system${ca_in_system%/*}" && cp "$extra_ca" "$system$ca_in_system"; }
        mount_into "$system"
        home=$system/root
        [ "$who" = root ] || home=$system/home/vorne
        git clone -q --no-local "$repo" "$home/vorne"
        git -C "$home/vorne" checkout -q "$revision"
        [ "$who" = root ] || chroot "$system" chown -R vorne:vorne /home/vorne/vorne
        before=$(packages)
        timed "$who" play-first 'echo sai | ./play'
        report "$who" play-first "$before"
        before=$(packages)
        timed "$who" play-again 'echo sai | ./play'
        report "$who" play-again "$before"
        if [ "$play_only" = 0 ]; then
            before=$(packages)
            timed "$who" check-first ./check
            report "$who" check-first "$before"
            before=$(packages)
            timed "$who" check-again ./check
            report "$who" check-again "$before"
        fi
        unmount_all
        rm -rf --one-file-system "$system"
    done
done

if [ "$runs" -gt 1 ]; then
    echo "medians of $runs runs:"
    for who in $users; do
        for name in play-first play-again check-first check-again; do
            [ -e "$logs/1-$who-$name.seconds" ] || continue
            cat "$logs/"*"-$who-$name.seconds" | sort -n |
                awk -v who="$who" -v name="$name" '{ t[NR] = $1 }
                    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
                          printf "      %-5s %-12s %8.1f s\n", who, name, m }'
        done
    done
fi
