#!/usr/bin/env bash
# Installs the Debian packages that one job needs, and only those missing.
#
# Usage: tools/need_packages.sh PROFILE [PACKAGE...]
#   PROFILE  play, quick, test, fuzz, match, pictures, wasm or web (see below);
#            PACKAGEs are needed as well (e.g. a match opponent).
#
# With everything present it does nothing and prints nothing. Otherwise it
# says on standard error what it installs, then runs apt-get update and
# apt-get install, through sudo when not root. It never reads standard input,
# so that `./play < moves.txt` gives the moves to the engine.
# VORNE_NO_INSTALL=1 only names what is missing, and fails.
# Without dpkg-query (not a Debian system) it checks nothing.
set -eu

build=(g++ cmake make)
# graphviz and python3: the diagrams; xterm, xdotool, ImageMagick and a font:
# the screenshot of a console game under Xvfb.
# The web page: Node and npm build it (and run its browser test), Chromium
# shows it. Some machines have a newer Node from elsewhere, with which
# Debian's npm cannot be installed: the commands count, not the packages.
web=(chromium)
command -v node >/dev/null 2>&1 || web+=(nodejs)
command -v npm >/dev/null 2>&1 || web+=(npm)
pictures=("${build[@]}" graphviz python3 xvfb xterm xdotool imagemagick fonts-dejavu-core "${web[@]}")
case ${1:-} in
    play) wanted=("${build[@]}") ;;
    quick) wanted=("${build[@]}" libgtest-dev) ;;
    fuzz) wanted=(cmake make clang libclang-rt-14-dev) ;;
    # polyglot: XBoard's adapter for UCI engines such as vorne-uci.
    match) wanted=("${build[@]}" xboard xvfb fairymax phalanx polyglot) ;;
    pictures) wanted=("${pictures[@]}") ;;
    # Emscripten, which brings Node and the JavaScript modules it runs.
    wasm) wanted=(cmake make emscripten) ;;
    web) wanted=("${web[@]}") ;;
    # Every job's packages: the suite runs the README's commands too. groff
    # lints the manual page, man-db shows it, git fetches perf's baseline.
    test) wanted=("${pictures[@]}" libgtest-dev xboard fairymax phalanx polyglot groff man-db git
                  clang libclang-rt-14-dev emscripten) ;;
    *) echo "usage: need_packages.sh play|quick|test|fuzz|match|pictures|wasm|web [PACKAGE...]" >&2; exit 2 ;;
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
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "need_packages.sh: these Debian packages are missing: ${missing[*]}" >&2
        echo "need_packages.sh: not root and no sudo: install them as root, e.g." >&2
        echo "  su -c 'apt-get install ${missing[*]}'" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "installing Debian packages: ${missing[*]}" >&2
# apt-get's messages go to stderr too: stdout belongs to the engine.
"${sudo[@]}" apt-get update -q </dev/null 1>&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null 1>&2
