#!/usr/bin/env bash
# Installs the Debian packages that one job needs, and only those missing.
#
# Usage: tools/need_packages.sh PROFILE [PACKAGE...]
#   PROFILE  play, quick, test, fuzz, match, xboard-match, pictures, wasm, web, deb or bare
#            (see below);
#            PACKAGEs are needed as well (e.g. a match opponent).
#
# With everything present it does nothing and prints nothing. Otherwise it
# says on standard error, one line for each step, what it installs, and
# keeps apt-get's own messages in build/apt.log, shown when a step fails.
# As root it runs apt-get itself; otherwise through sudo, once it knows that
# sudo will let this user in (without a terminal sudo cannot ask for a
# password, so a password it needs counts as a refusal); else it says how to
# install the packages as root. It never reads standard input, so that
# `./play < moves.txt` gives the moves to the engine.
# VORNE_NO_INSTALL=1 only names what is missing, and fails.
# Without dpkg-query (not a Debian system) it checks nothing.
set -eu

build=(g++ cmake make)
# graphviz and python3: the diagrams; xterm, xdotool, ImageMagick and a font:
# the screenshot of a console game under Xvfb.
# The web page: Node and npm build it (and run its browser test), Chromium
# shows it. Some machines have a newer Node from elsewhere, with which
# Debian's npm cannot be installed: the commands count, not the packages.
node=()
command -v node >/dev/null 2>&1 || node+=(nodejs)
command -v npm >/dev/null 2>&1 || node+=(npm)
web=(chromium "${node[@]}")
pictures=("${build[@]}" graphviz python3 xvfb xterm xdotool imagemagick fonts-dejavu-core "${web[@]}")
# What builds and checks a Debian package: build-essential (which
# dpkg-buildpackage requires of every package), debhelper (debian/control's
# Build-Depends), dpkg-buildpackage itself and lintian.
package_tools=(build-essential debhelper dpkg-dev lintian)
case ${1:-} in
    play) wanted=("${build[@]}") ;;
    quick) wanted=("${build[@]}" libgtest-dev) ;;
    fuzz) wanted=(cmake make clang libclang-rt-14-dev) ;;
    # The match runner runs under Node, with the engines of the ladder.
    match) wanted=("${build[@]}" "${node[@]}" fairymax hoichess sjeng phalanx gnuchess toga2 stockfish) ;;
    # polyglot: XBoard's adapter for UCI engines such as vorne-uci.
    xboard-match) wanted=("${build[@]}" xboard xvfb fairymax phalanx polyglot) ;;
    pictures) wanted=("${pictures[@]}") ;;
    # Emscripten, which brings Node and the JavaScript modules it runs.
    wasm) wanted=(cmake make emscripten) ;;
    web) wanted=("${web[@]}") ;;
    # The Debian package, and what builds the page it holds (no browser).
    deb) wanted=("${build[@]}" "${package_tools[@]}" emscripten "${node[@]}") ;;
    # Every job's packages: the suite runs the README's commands too. groff
    # lints the manual page, man-db shows it, git fetches perf's baseline;
    # the Debian package's test builds it and installs it in a debootstrap.
    test) wanted=("${pictures[@]}" libgtest-dev xboard fairymax phalanx polyglot groff man-db git
                  hoichess sjeng gnuchess toga2 stockfish
                  clang libclang-rt-14-dev emscripten "${package_tools[@]}" debootstrap) ;;
    # tools/bare_machine.sh, which builds a bare Debian to measure ./play in.
    bare) wanted=(debootstrap git) ;;
    *) echo "usage: need_packages.sh play|quick|test|fuzz|match|xboard-match|pictures|wasm|web|deb|bare [PACKAGE...]" >&2; exit 2 ;;
esac
shift
wanted+=("$@")

command -v dpkg-query >/dev/null 2>&1 || exit 0
# One query for all: a package never installed is reported on stderr only.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null |
    awk '$2 == "installed" { print $1 }') || true
missing=()
for package in "${wanted[@]}"; do
    grep -qxF "$package" <<<"$installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "${VORNE_NO_INSTALL:-0}" = 1 ]; then
    echo "missing Debian packages (VORNE_NO_INSTALL=1, so not installing): ${missing[*]}" >&2
    exit 1
fi
# Says why nothing was installed and how to do it as root, then fails.
refuse() {  # REASON [ADVICE]
    echo "need_packages.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "need_packages.sh: $1." >&2
    echo "${2:-Install them as root (or ask whoever runs this machine)}, e.g." >&2
    echo "  su -c 'apt-get update && apt-get install ${missing[*]}'" >&2
    exit 1
}

# A terminal to ask for a password on: sudo reads it there, not from stdin.
has_terminal() { { : </dev/tty; } 2>/dev/null; }

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || refuse "not root and no sudo"
    # -n: no prompt. This passes without a password (NOPASSWD, or one typed
    # a moment ago) and fails for a user sudo refuses or must ask.
    if ! sudo -n true 2>/dev/null; then
        has_terminal || refuse "sudo wants a password and there is no terminal to ask for it on" \
            "Run this again from a terminal, or install them as root"
        echo "need_packages.sh: installing ${missing[*]} needs root: sudo may ask for your password" >&2
        # sudo -v asks on the terminal, not on stdin, and says itself when it
        # refuses.
        sudo -v </dev/null || refuse "sudo did not let $(id -un) in"
    fi
    sudo=(sudo)
fi

root=$(cd "$(dirname "$0")/.." && pwd)
log=$root/build/apt.log
{ mkdir -p "$root/build" && : >"$log"; } 2>/dev/null || log=$(mktemp "${TMPDIR:-/tmp}/vorne-apt.XXXXXX")
shown_log=$log
[ "$PWD" != "$root" ] || shown_log=build/apt.log

# Runs one step with its messages in the log, on one line: its text, then
# how long it took; when it fails, the log and the failure.
step() {  # TEXT COMMAND...
    local text=$1 start=$SECONDS
    shift
    printf '  %s ...' "$text" >&2
    echo "### $*" >>"$log"
    if "$@" </dev/null >>"$log" 2>&1; then
        echo " $((SECONDS - start)) s" >&2
    else
        echo " failed" >&2
        cat "$log" >&2
        echo "need_packages.sh: $text failed (apt-get's messages are above and in $shown_log)" >&2
        exit 1
    fi
}

echo "installing Debian packages: ${missing[*]} (apt-get's messages go to $shown_log)" >&2
step "updating the package lists" "${sudo[@]}" apt-get update
# What apt-get will install, dependencies included: a simulation, no root needed.
count=$(apt-get install -s --no-install-recommends "${missing[@]}" </dev/null 2>/dev/null | grep -c '^Inst ') || true
what="installing them"
[ "${count:-0}" -le ${#missing[@]} ] || what="installing them and $((count - ${#missing[@]})) packages they need"
step "$what" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
