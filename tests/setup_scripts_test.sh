#!/usr/bin/env bash
# shellcheck disable=SC2016  # the stand-ins' bodies, in single quotes
# What a newcomer sees of the set-up: tools/need_packages.sh with every
# package missing, as root and as a user with and without a working sudo.
# apt-get, sudo, id and dpkg-query are stand-ins on PATH that write what
# they were asked to a calls file, so nothing is installed.
#
# Usage: setup_scripts_test.sh REPOSITORY_ROOT
set -u
root=$(cd "${1:?usage: setup_scripts_test.sh ROOT}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The make that may have started this test must not steer the one below.
unset MAKEFLAGS MFLAGS MAKELEVEL
failures=0
fail() { echo "    $*"; failures=$((failures + 1)); }

# A copy of the script in a scratch tree, so that its log goes there.
mkdir -p "$tmp/tree/tools" "$tmp/stubs" "$tmp/bin"
cp "$root/tools/need_packages.sh" "$tmp/tree/tools/"
calls=$tmp/calls

stub() {  # NAME BODY
    printf '#!/bin/bash\n%s\n' "$2" >"$tmp/stubs/$1"
    chmod +x "$tmp/stubs/$1"
}
# Nothing is installed, unless STUB_INSTALLED says it all is.
stub dpkg-query '[ -n "${STUB_INSTALLED:-}" ] || exit 1
shift 2; for p in "$@"; do echo "$p installed"; done'
stub id 'case $1 in -u) echo "${STUB_UID:-0}" ;; -un) echo bob ;; esac'
# apt-get talks a lot, as the real one does; a simulation lists what it
# would install: the packages asked for and two more.
stub apt-get 'echo "apt-get $*" >>"'"$calls"'"
case " $* " in
  *" -s "*) for p in "$@" dep1 dep2; do [[ $p == -* || $p == install ]] || echo "Inst $p (1.0 Debian)"; done; exit 0 ;;
esac
for i in $(seq 150); do echo "Get:$i some package line"; done
[ "$1" != install ] || [ -z "${STUB_APT_FAILS:-}" ] || { echo "E: Unable to locate package g++"; exit 100; }
exit 0'
# STUB_SUDO: nopasswd (runs anything), or refuses (a password is needed and
# would not be accepted).
stub sudo 'echo "sudo $*" >>"'"$calls"'"
case ${STUB_SUDO:-nopasswd} in
  nopasswd) [ "$1" = -n ] && shift; [ "$1" = -v ] && exit 0; exec "$@" ;;
  *) [ "$1" = -n ] && { echo "sudo: a password is required" >&2; exit 1; }
     echo "Sorry, user bob may not run sudo on here." >&2; exit 1 ;;
esac'
# A PATH without sudo holds the few commands the script uses, and the stubs.
for tool in bash env dirname grep awk cat mkdir mktemp seq; do
    ln -s "$(command -v "$tool")" "$tmp/bin/$tool"
done
for tool in dpkg-query id apt-get; do ln -s "$tmp/stubs/$tool" "$tmp/bin/$tool"; done

# Runs need_packages.sh play with stdin from a file that the line after it
# reads: it must be whole, since set-up reads no input.
need() {  # PATH
    : >"$calls"
    printf 'e2e4\nsai\n' >"$tmp/stdin"
    (cd "$tmp/tree" && PATH=$1 bash -c 'tools/need_packages.sh play; echo "status $?"; cat' \
        <"$tmp/stdin" >"$tmp/out" 2>"$tmp/err")
}

# Each case: name, environment, PATH, then what stderr must hold, line by
# line (extended regexes, in order, and no other line), and the apt-get
# calls (a regex for the whole calls file flattened to one line).
check_need() {  # NAME ENV PATH EXIT ERR_LINES CALLS
    local name=$1 env=$2 path=$3 status=$4 lines=$5 expected_calls=$6
    echo "$name"
    local before=$failures
    # shellcheck disable=SC2086,SC2163  # ENV is a list of assignments
    export $env
    need "$path"
    unset STUB_UID STUB_SUDO STUB_APT_FAILS STUB_INSTALLED
    [ "$(cat "$tmp/out")" = "$(printf 'status %s\ne2e4\nsai' "$status")" ] ||
        fail "stdout (exit status, then the unread input): $(head -c 200 "$tmp/out")"
    local got
    got=$(tr '\n' ' ' <"$calls")
    [[ $got =~ ^$expected_calls$ ]] || fail "calls: '$got', expected /$expected_calls/"
    if [ -z "$lines" ]; then
        [ ! -s "$tmp/err" ] || fail "stderr not empty: $(head -3 "$tmp/err")"
        return
    fi
    mapfile -t want <<<"$lines"
    mapfile -t seen <"$tmp/err"
    local i
    [ "${#seen[@]}" = "${#want[@]}" ] || fail "${#seen[@]} lines on stderr, expected ${#want[@]}"
    for i in "${!want[@]}"; do
        [[ ${seen[i]:-} =~ ^${want[i]}$ ]] || { fail "line $((i + 1)): '${seen[i]:-}', expected /${want[i]}/"; break; }
    done
    [ "$failures" = "$before" ] || sed 's/^/      | /' "$tmp/err" | head -20
}

stubs_path=$tmp/stubs:$PATH
hint="  su -c 'apt-get update && apt-get install g\+\+ cmake make'"
update='apt-get update '
simulate='apt-get install -s --no-install-recommends g\+\+ cmake make '
install='apt-get install -y --no-install-recommends g\+\+ cmake make '

check_need "all present: silent, nothing run" "STUB_INSTALLED=1" "$stubs_path" 0 "" ""
check_need "root: a line for each step, apt-get's talk in the log" "STUB_UID=0" "$stubs_path" 0 \
"installing Debian packages: g\+\+ cmake make \(apt-get's messages go to build/apt.log\)
  updating the package lists \.\.\. [0-9]+ s
  installing them and 2 packages they need \.\.\. [0-9]+ s" "$update$simulate$install"
[ "$(grep -c '^Get:' "$tmp/tree/build/apt.log")" = 300 ] || fail "build/apt.log lacks apt-get's messages"
check_need "root, apt-get fails: its messages are shown" "STUB_UID=0 STUB_APT_FAILS=1" "$stubs_path" 1 \
"installing Debian packages: .*
  updating the package lists \.\.\. [0-9]+ s
  installing them and 2 packages they need \.\.\. failed
(### |Get:).*
$(for _ in $(seq 301); do echo '.*'; done)
E: Unable to locate package g\+\+
need_packages.sh: installing them and 2 packages they need failed \(apt-get's messages are above and in build/apt.log\)" \
    "$update$simulate$install"
check_need "a user whose sudo needs no password: through sudo" "STUB_UID=1000 STUB_SUDO=nopasswd" "$stubs_path" 0 \
"installing Debian packages: g\+\+ cmake make .*
  updating the package lists \.\.\. [0-9]+ s
  installing them and 2 packages they need \.\.\. [0-9]+ s" \
    "sudo -n true sudo $update$update${simulate}sudo env DEBIAN_FRONTEND=noninteractive $install$install"
check_need "a user sudo refuses, no terminal: how to do it as root" "STUB_UID=1000 STUB_SUDO=refuses" "$stubs_path" 1 \
"need_packages.sh: these Debian packages are missing: g\+\+ cmake make
need_packages.sh: sudo wants a password and there is no terminal to ask for it on\.
Run this again from a terminal, or install them as root, e\.g\.
$hint" "sudo -n true "
check_need "a user without sudo: how to do it as root" "STUB_UID=1000" "$tmp/bin" 1 \
"need_packages.sh: these Debian packages are missing: g\+\+ cmake make
need_packages.sh: not root and no sudo\.
Install them as root \(or ask whoever runs this machine\), e\.g\.
$hint" ""

# On a terminal sudo may ask for a password; when it then refuses, the same
# advice. script(1) gives the run a terminal.
echo "a user sudo refuses on a terminal: sudo's word, then how to do it as root"
if command -v script >/dev/null; then
    : >"$calls"
    (cd "$tmp/tree" && STUB_UID=1000 STUB_SUDO=refuses PATH=$stubs_path \
        script -qec 'tools/need_packages.sh play' /dev/null </dev/null >"$tmp/tty" 2>&1)
    tr -d '\r' <"$tmp/tty" >"$tmp/err"
    grep -q '^Sorry, user bob may not run sudo' "$tmp/err" || fail "no word from sudo"
    grep -qx 'need_packages.sh: sudo did not let bob in.' "$tmp/err" || fail "no reason given"
    grep -qxE "$hint" "$tmp/err" || fail "no advice"
    [ "$(tr '\n' ' ' <"$calls")" = "sudo -n true sudo -v " ] || fail "calls: $(tr '\n' ' ' <"$calls")"
    [ "$failures" = 0 ] || sed 's/^/      | /' "$tmp/err"
else
    echo "    skipped: no script(1)"
fi

echo "setup scripts: $([ "$failures" = 0 ] && echo passed || echo "$failures failures")"
[ "$failures" = 0 ]
