#!/usr/bin/env bash
# shellcheck disable=SC2016  # the table holds commands for eval, in single quotes
# Every command line of the ```sh blocks of the README and of the pages of
# docs/ it links to is run here in a short form
# (two games for a match, five seconds of fuzzing, one run of a speed
# comparison, a GUI until XBoard's log shows the engine's answer, ...) and
# its output is checked, so that they cannot promise what the commands no
# longer do. The table below has one entry per command line; the group
# "coverage" fails when a command has no entry, or an entry no command.
#
# Usage: readme_commands_test.sh REPOSITORY_ROOT VORNE GROUP
#   GROUP  coverage, quick, gui (needs an X server: Xvfb), slow (builds,
#          matches, fuzzing), or entry: the command ENTRY names alone
#          (ENTRY='make web'; or every command that holds ENTRY)
# An entry whose packages are missing is skipped; when every entry of the
# group is skipped the exit status is 77, a skip for CTest. The commands run
# in this tree, with the engine of build/release, which must be VORNE.
set -u
root=$(cd "${1:?usage: readme_commands_test.sh ROOT VORNE GROUP}" && pwd)
vorne=${2:?usage: readme_commands_test.sh ROOT VORNE GROUP}
group=${3:?usage: readme_commands_test.sh ROOT VORNE GROUP}
# The README and the pages of docs/ it links to (the guide's one command is
# make pictures' own).
pages=("$root/README.md")
for page in "$root"/docs/*.md; do [ "$page" = "$root/docs/architecture.md" ] || pages+=("$page"); done
case $vorne in /*) ;; *) vorne="$PWD/$vorne" ;; esac
cd "$root" || exit 1
# Nothing installs from here: a missing package skips its entry.
export VORNE_NO_INSTALL=1
# The make that may have started this test must not steer the makes below.
unset MAKEFLAGS MFLAGS MAKELEVEL
# shellcheck source-path=SCRIPTDIR source=../tools/xvfb.sh
source "$root/tools/xvfb.sh"
# The readers of XBoard's files: the finished games of a PGN, a peer's death.
pgn_games() { "$root/tools/xboard_match.sh" games "$1"; }
peer_death_logged() { "$root/tools/xboard_match.sh" died "$1"; }

tmp=$(mktemp -d)
background=""
cleanup() {
    [ -z "$background" ] || kill -- "-$background" 2>/dev/null || kill "$background" 2>/dev/null
    stop_xvfb
    rm -rf "$tmp"
}
trap cleanup EXIT

# --- Helpers: each entry returns 0 (passed), 1 (failed) or 77 (skipped). ---

fail() { echo "    $*"; return 1; }
skip() { echo "    skipped: $*"; return 77; }

# The packages of a tools/need_packages.sh profile are all installed.
need() {
    local missing
    missing=$(tools/need_packages.sh "$@" 2>&1) || { skip "missing ${missing#*: }"; return 77; }
}

# The make targets and ./play build in build/release: only when that is
# where this VORNE comes from do they find everything built.
need_tree_build() {
    [ "$vorne" -ef build/release/vorne ] || skip "VORNE is not this tree's build/release/vorne"
}

# Counts the lines of FILE that match the extended regex.
count() { grep -a -c -E "$2" "$1"; }

# --- The entries. ---

# Plays one empty game ("sai" only), twice: standard output must be exactly
# what VORNE itself writes; the second run must say nothing on stderr.
play_silently() {
    need play || return 77
    need_tree_build || return 77
    echo sai | "$vorne" >"$tmp/expected"
    local run
    for run in 1 2; do
        echo sai | "$@" >"$tmp/out" 2>"$tmp/err" || fail "exit status $?" || return 1
        cmp -s "$tmp/expected" "$tmp/out" ||
            fail "run $run: standard output is not VORNE's alone: $(diff "$tmp/expected" "$tmp/out" | head -5)" ||
            return 1
    done
    [ ! -s "$tmp/err" ] || fail "the second run wrote to stderr: $(head -3 "$tmp/err")"
}

# ./check, make test and make quick: that each target exists and hands its
# options to the tier runner, which prints its steps (DRY_RUN=1) and builds
# nothing. The suite does not run itself again: CI's ./check in a clean
# clone proves the rest.
targets_parse() {  # TIERS COMMAND...
    local tiers=$1
    shift
    need play || return 77
    local build=$tmp/dry
    "$@" DRY_RUN=1 BUILD="$build" JOBS=3 TESTS='^docs\.functions$' >"$tmp/dry.out" 2>&1 </dev/null ||
        { cat "$tmp/dry.out"; fail "exit status $?"; return 1; }
    local named
    named=$(sed -n 's/^=== tier \([a-z]*\): its steps, not run (DRY_RUN=1)$/\1/p' "$tmp/dry.out" | tr '\n' ' ')
    [ "$named" = "$tiers " ] || { cat "$tmp/dry.out"; fail "tiers '$named', expected '$tiers '"; return 1; }
    grep -q '^ctest ' "$tmp/dry.out" || fail "no ctest step" || return 1
    local step
    while read -r step; do
        [[ $step == "ctest --test-dir $build/"*" --output-on-failure -j 3 -R ^docs\.functions\$ "* ]] ||
            { cat "$tmp/dry.out"; fail "a ctest step without the options given: $step"; return 1; }
    done < <(grep '^ctest ' "$tmp/dry.out")
    [ ! -e "$build/release" ] || fail "it built"
}

# make install into a scratch prefix: both programs, which start like this
# tree's, and both manual pages; then make uninstall, after which the
# prefix is empty again (tests/install_test.sh has the other cases).
install_to_prefix() {
    need play || return 77
    need_tree_build || return 77
    make install PREFIX="$tmp/prefix" >"$tmp/install" 2>&1 </dev/null ||
        { cat "$tmp/install"; fail "make install failed"; return 1; }
    echo sai | "$tmp/prefix/bin/vorne" | cmp -s - <(echo sai | "$vorne") ||
        fail "the installed vorne does not start like this one" || return 1
    echo uci | "$tmp/prefix/bin/vorne-uci" | cmp -s - <(echo uci | build/release/vorne-uci) ||
        fail "the installed vorne-uci does not answer like this one" || return 1
    local page
    for page in vorne.6 vorne-uci.6; do
        cmp -s "docs/$page" "$tmp/prefix/share/man/man6/$page" || fail "the installed $page differs" || return 1
    done
    make uninstall PREFIX="$tmp/prefix" >"$tmp/uninstall" 2>&1 </dev/null ||
        { cat "$tmp/uninstall"; fail "make uninstall failed"; return 1; }
    [ ! -e "$tmp/prefix" ] || fail "make uninstall left: $(cd "$tmp/prefix" && find . | head -5)"
}

# The Debian package from make deb in a fresh clone to apt purge, in a
# chroot: tests/deb_package_test.sh, with the bare system it keeps. In the
# whole suite that is the test package.deb, which the web tier runs:
# here it is only looked for, so that CI builds the package once.
package_in_chroot() {
    if [ "$group" != entry ]; then
        ctest --test-dir "$(dirname "$vorne")" -N -R '^package\.deb$' | grep -q '^Total Tests: 1$' ||
            { fail "no test package.deb in $(dirname "$vorne")"; return 1; }
        return 0
    fi
    need deb debootstrap git || return 77
    [ "$(id -u)" -eq 0 ] || { skip "a chroot needs root"; return 77; }
    tests/deb_package_test.sh "$root" "$tmp/package" >"$tmp/package.out" 2>&1 ||
        { cat "$tmp/package.out"; fail "the package test failed"; return 1; }
}

show_manual() {  # PAGE WORD...
    local page=$1
    shift
    command -v man >/dev/null || { skip "man is not installed"; return 77; }
    MANPAGER=cat MANWIDTH=80 man -l "docs/$page" >"$tmp/man" 2>&1 || { cat "$tmp/man"; fail "man failed"; return 1; }
    local word
    for word in NAME SYNOPSIS "$@"; do
        grep -q "$word" "$tmp/man" || fail "no '$word' in the formatted page" || return 1
    done
}

# make uci prints the path of the vorne-uci it built, which must answer uci.
# The two searches' benchmarks side by side, as docs/performance.md runs
# them: each search's own node count; under callgrind, the
# strong one's count and an instruction total (its output file removed).
bench_side_by_side() {  # LINE
    need play || return 77
    need_tree_build || return 77
    local line=$1 strong
    strong=$(cat tests/strong_bench_nodes.txt)
    make uci >"$tmp/uci.out" 2>"$tmp/uci.err" </dev/null || { cat "$tmp/uci.err"; fail "make uci failed"; return 1; }
    case $line in
        *valgrind*)
            command -v valgrind >/dev/null || { skip "valgrind is not installed"; return 77; }
            eval "$line" >"$tmp/bench.out" 2>"$tmp/bench.err" </dev/null || { cat "$tmp/bench.err"; fail "exit status $?"; return 1; }
            local pid
            pid=$(sed -n 's/^==\([0-9]*\)==.*/\1/p' "$tmp/bench.err" | head -n 1)
            [ -z "$pid" ] || rm -f "callgrind.out.$pid"
            grep -qx "Nodes searched  : $strong" "$tmp/bench.out" || fail "not the strong benchmark's nodes: $(grep Nodes "$tmp/bench.out")" || return 1
            grep -q 'I *refs: *[0-9,]*$' "$tmp/bench.err" || fail "no instruction count from callgrind" ;;
        *)
            eval "$line" >"$tmp/bench.out" 2>"$tmp/bench.err" </dev/null || { cat "$tmp/bench.err"; fail "exit status $?"; return 1; }
            grep -qE "^436920 nodes [0-9]+ nps$" "$tmp/bench.out" && grep -qE "^$strong nodes [0-9]+ nps$" "$tmp/bench.out" ||
                fail "not both benchmarks' node counts: $(cat "$tmp/bench.out")" ;;
    esac
}

build_uci() {
    need play || return 77
    need_tree_build || return 77
    make uci >"$tmp/uci.out" 2>"$tmp/uci.err" </dev/null || { cat "$tmp/uci.err"; fail "make uci failed"; return 1; }
    local path
    path=$(tail -n 1 "$tmp/uci.out")
    [ "$path" = "$root/build/release/vorne-uci" ] || fail "printed '$path', not the path of vorne-uci" || return 1
    printf 'uci\nquit\n' | "$path" >"$tmp/uci.answer"
    grep -qx 'id name VORNE 1.0' "$tmp/uci.answer" && grep -qx uciok "$tmp/uci.answer" ||
        fail "vorne-uci did not answer uci: $(head -3 "$tmp/uci.answer")"
}

# A few tries of the latency probe: its three summary lines; then behind a
# megabyte of waiting lines, as docs/gui.md's FLOOD example does with ten.
measure_latency() {
    need play || return 77
    need_tree_build || return 77
    make latency TRIES=5 >"$tmp/latency.out" 2>&1 </dev/null || { cat "$tmp/latency.out"; fail "make latency failed"; return 1; }
    local what
    for what in 'isready -> readyok' 'stop -> bestmove' 'end of input -> bestmove'; do
        grep -Eq "^$what +median +[0-9.]+ ms +largest +[0-9.]+ ms +\(5 tries\)\$" "$tmp/latency.out" ||
            { cat "$tmp/latency.out"; fail "no line for $what"; return 1; }
    done
    make latency FLOOD=1 TRIES=2 >"$tmp/latency.out" 2>&1 </dev/null || { cat "$tmp/latency.out"; fail "make latency FLOOD=1 failed"; return 1; }
    for what in 'stop -> bestmove' 'stop -> all lines run'; do
        grep -Eq "^$what +median +[0-9.]+ ms +largest +[0-9.]+ ms +\(2 tries\)\$" "$tmp/latency.out" ||
            { cat "$tmp/latency.out"; fail "no flood line for $what"; return 1; }
    done
    grep -Eq "^engine's memory: [0-9]+ kB at the peak" "$tmp/latency.out" ||
        { cat "$tmp/latency.out"; fail "no memory line"; return 1; }
}

# The page's own line, run in a scratch folder with ./play taken from here.
run_readme_line() {  # LINE EXPECTED_OUTPUT
    need play || return 77
    need_tree_build || return 77
    local line=${1//.\/play/\"$root\/play\"}
    (cd "$tmp" && eval "$line") >"$tmp/line" 2>"$tmp/line.err" || fail "exit status $?" || return 1
    [ "$(cat "$tmp/line")" = "$2" ] || fail "printed '$(cat "$tmp/line")', expected '$2'"
}

make_knights_file() {
    (cd "$tmp" && eval "$1") || fail "exit status $?" || return 1
    [ "$(wc -l <"$tmp/knights.txt")" = 12 ] || fail "knights.txt has not 12 moves"
}

add_games_folder() {
    [ -x /usr/games/xboard ] && [ -x /usr/games/fairymax ] ||
        skip "xboard or fairymax is not installed" || return 77
    local found
    # shellcheck disable=SC2030  # a PATH without /usr/games, for this line only
    found=$(PATH=/usr/bin:/bin; eval "$1"; command -v xboard fairymax | tr '\n' ' ')
    [ "$found" = "/usr/games/xboard /usr/games/fairymax " ] || fail "found: $found"
}

# Starts docs/gui.md's XBoard command line under Xvfb, with its debug log and
# the options given, and waits until every pattern is in the log. When the
# peer died first (which XBoard would score as VORNE's win), XBoard is
# started again, twice at most.
gui_until() {  # LINE "XBOARD_OPTIONS" PATTERN...
    local adapter=()
    [[ $1 == *-fUCI* ]] && adapter=(polyglot)  # XBoard's adapter for UCI engines
    need play xboard xvfb fairymax "${adapter[@]}" || return 77
    need_tree_build || return 77
    local start status
    for start in 1 2 3; do
        gui_once "$@"
        status=$?
        [ "$status" = 2 ] || return "$status"
        echo "    the peer died before both engines had moved: not VORNE's doing$([ "$start" = 3 ] || echo ", XBoard starts again")"
    done
    fail "the peer died in each of 3 starts"
}

# One start of gui_until: 0 when every pattern came, 2 when the peer died.
gui_once() {  # LINE "XBOARD_OPTIONS" PATTERN...
    local line=$1 options=$2
    shift 2
    rm -rf "$tmp/gui"
    mkdir -p "$tmp/gui/home"
    start_xvfb "$tmp/gui" || fail "Xvfb did not start" || return 1
    # As in a shell where docs/gui.md's PATH line was typed, from this folder.
    # shellcheck disable=SC2031
    (export PATH="$PATH:/usr/games" HOME="$tmp/gui/home" DISPLAY=":$display"
     eval "exec timeout -k 5 300 $line $options -debug -nameOfDebugFile '$tmp/gui/xboard.log'" \
        >"$tmp/gui/out" 2>&1 </dev/null) &
    background=$!
    local pattern waited=0 missing="" died=0
    while [ "$waited" -lt 120 ]; do
        missing=""
        for pattern in "$@"; do
            grep -a -q -F -- "$pattern" "$tmp/gui/xboard.log" 2>/dev/null || missing=$pattern
        done
        [ -z "$missing" ] && break
        if peer_death_logged "$tmp/gui/xboard.log"; then died=1; break; fi
        kill -0 "$background" 2>/dev/null || break
        sleep 1
        waited=$((waited + 1))
    done
    kill "$background" 2>/dev/null
    wait "$background" 2>/dev/null
    background=""
    stop_xvfb
    if [ "$died" = 1 ]; then
        grep -a -E '# peer died: |^GameEnds\([0-9]+, [^(]' "$tmp/gui/xboard.log" | sed 's/^/    /'
        return 2
    fi
    [ -z "$missing" ] || { tail -n 20 "$tmp/gui/xboard.log"; fail "XBoard's log never showed: $missing"; }
}

# The pictures made again into a scratch folder: the diagrams must be the
# ones in docs/images (their sources and pictures agree), and the console
# picture a terminal window of the same size as the committed one.
make_pictures() {
    need pictures || return 77
    need_tree_build || return 77
    make pictures PICTURES_DIR="$tmp/pictures" >"$tmp/pictures.out" 2>&1 ||
        { cat "$tmp/pictures.out"; fail "make pictures failed"; return 1; }
    local name
    for name in subsystems board_mailbox typed_move search_flow move_stack uci_threads web_page; do
        cmp -s "$tmp/pictures/$name.svg" "docs/images/$name.svg" ||
            fail "$name.svg differs from docs/images: render it again" || return 1
        cmp -s "$tmp/pictures/$name.png" "docs/images/$name.png" ||
            fail "$name.png differs from docs/images: render it again" || return 1
    done
    local made committed
    made=$(identify -format '%w %h' "$tmp/pictures/console_game.png") || fail "console_game.png is no picture" || return 1
    committed=$(identify -format '%w %h' docs/images/console_game.png)
    [ "$made" = "$committed" ] || fail "console_game.png is $made pixels, the committed one $committed" || return 1
    # Text on a background: not one flat colour.
    [ "$(convert "$tmp/pictures/console_game.png" -format '%[fx:standard_deviation > 0.05]' info:)" = 1 ] ||
        fail "console_game.png is nearly blank" || return 1
    # The web page's screenshots, from its browser test: the same sizes.
    for name in web_game web_analysis web_phone; do
        made=$(identify -format '%w %h' "$tmp/pictures/$name.png") || fail "$name.png is no picture" || return 1
        committed=$(identify -format '%w %h' "docs/images/$name.png")
        [ "$made" = "$committed" ] || fail "$name.png is $made pixels, the committed one $committed" || return 1
    done
}

# make web: the page and the engine's worker in build/web, and quietly so
# the second time.
build_web() {
    need wasm || return 77
    need web || return 77
    need_tree_build || return 77
    make web >"$tmp/web.out" 2>&1 </dev/null || { cat "$tmp/web.out"; fail "make web failed"; return 1; }
    local file
    for file in index.html page.js page.css vorne-worker.js; do
        [ -s "build/web/$file" ] || fail "no build/web/$file" || return 1
    done
    make web >"$tmp/web.out" 2>&1 </dev/null || { cat "$tmp/web.out"; fail "make web failed"; return 1; }
    [ ! -s "$tmp/web.out" ] || { cat "$tmp/web.out"; fail "the second make web was not silent"; }
}

# The WebAssembly engine under Node, as docs/wasm.md runs it: the page's own
# line (a depth-6 answer after e2e4, which must be native vorne-uci's), and
# the benchmark's node count.
node_engine() {  # LINE
    need wasm || return 77
    need web || return 77
    need_tree_build || return 77
    make web >"$tmp/web.out" 2>&1 </dev/null || { cat "$tmp/web.out"; fail "make web failed"; return 1; }
    local line=$1
    eval "$line" >"$tmp/node.out" 2>"$tmp/node.err" </dev/null || { cat "$tmp/node.err"; fail "exit status $?"; return 1; }
    case $line in
        *bench*)
            grep -qx "Nodes searched  : $(cat tests/strong_bench_nodes.txt)" "$tmp/node.out" ||
                fail "not the strong search's benchmark node count: $(grep Nodes "$tmp/node.out")" ;;
        *)
            local native
            native=$(printf 'position startpos moves e2e4\ngo depth 6\n' | build/release/vorne-uci | grep -v ' nps ' | grep '^bestmove')
            [ -n "$native" ] && [ "$(grep '^bestmove' "$tmp/node.out")" = "$native" ] ||
                fail "not native vorne-uci's answer ($native): $(tail -n 2 "$tmp/node.out")" ;;
    esac
}

# The engine's measurements, in a short form: one round of the browser test,
# and a few tries of the latency probe on the Node form.
measure_web_engine() {  # LINE
    need wasm || return 77
    need web || return 77
    need_tree_build || return 77
    make web >"$tmp/web.out" 2>&1 </dev/null || { cat "$tmp/web.out"; fail "make web failed"; return 1; }
    local line=${1/ 5/ 1}
    case $line in
        *engine_test*)
            eval "$line" >"$tmp/measure.out" 2>&1 </dev/null || { tail -n 20 "$tmp/measure.out"; fail "the browser test failed"; return 1; }
            grep -Eq '^ +chromium simd, warmed up +[0-9]+ nodes/s +[0-9]+% of native$' "$tmp/measure.out" ||
                { tail -n 12 "$tmp/measure.out"; fail "no node rate for Chromium"; } ;;
        *)
            make latency TRIES=1 >/dev/null 2>&1 </dev/null || { fail "make latency failed"; return 1; }
            line=${line/ 100/ 3}
            eval "$line" >"$tmp/measure.out" 2>&1 </dev/null || { cat "$tmp/measure.out"; fail "the probe failed"; return 1; }
            grep -Eq '^stop -> bestmove +median +[0-9.]+ ms +largest +[0-9.]+ ms +\(3 tries\)$' "$tmp/measure.out" ||
                { cat "$tmp/measure.out"; fail "no line for stop"; } ;;
    esac
}

# A serving command, in the background in a process group of its own: it
# must print its address (or serve at URL), where a browser's requests get
# the page, its script and the engine's worker, compressed where asked.
serve_and_fetch() {  # LINE [URL]
    need wasm || return 77
    need web || return 77
    need_tree_build || return 77
    local line=$1 url=${2:-} waited=0
    [ -n "$url" ] && { make web >/dev/null 2>&1 </dev/null || fail "make web failed" || return 1; }
    setsid bash -c "exec $line" >"$tmp/serve.out" 2>&1 </dev/null &
    background=$!
    while [ "$waited" -lt 600 ]; do
        [ -n "$url" ] || url=$(grep -o -m1 'http://127\.0\.0\.1:[0-9]*/' "$tmp/serve.out")
        [ -n "$url" ] && curl_like "$url" >/dev/null 2>&1 && break
        kill -0 "$background" 2>/dev/null || break
        sleep 1
        waited=$((waited + 1))
    done
    local problem=""
    if [ -z "$url" ]; then
        problem="no address printed"
    else
        curl_like "$url" >"$tmp/fetched" 2>&1 || problem="the page was not served: $(cat "$tmp/fetched")"
    fi
    kill -- "-$background" 2>/dev/null
    wait "$background" 2>/dev/null
    background=""
    [ -z "$problem" ] || { cat "$tmp/serve.out"; fail "$problem"; }
}

# docs/web.md's line for any static server, on a free port instead of its own.
static_server() {  # LINE
    local port
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') ||
        fail "no free port" || return 1
    serve_and_fetch "${1% 8000} $port" "http://127.0.0.1:$port/"
}

# Fetches the page at URL as a browser would; prints what each file was.
curl_like() {
    node --input-type=module -e '
        const base = process.argv[1];
        const page = await fetch(base);
        const html = await page.text();
        if (!page.ok || !html.includes("<script type=\"module\" src=\"page.js\">")) throw new Error(`index: ${page.status}`);
        for (const name of ["page.js", "page.css", "vorne-worker.js"]) {
            const file = await fetch(new URL(name, base), { headers: { "Accept-Encoding": "gzip" } });
            await file.arrayBuffer();
            if (!file.ok) throw new Error(`${name}: ${file.status}`);
            console.log(name, file.headers.get("content-type"));
        }' "$1"
}

# make web-report, one run: Lighthouse's three scores, the weight, the times.
report_once() {
    need wasm || return 77
    need web || return 77
    need_tree_build || return 77
    make web-report RUNS=1 >"$tmp/report.out" 2>&1 </dev/null || { cat "$tmp/report.out"; fail "make web-report failed"; return 1; }
    local expected
    for expected in '^  performance +[0-9]+ ' '^  accessibility +[0-9]+ ' '^  best-practices +[0-9]+ ' \
                    '^  the page without its script, as a floor: performance [0-9]+ ' \
                    '^  total +[0-9.]+ KiB, of which the engine [0-9.]+ KiB$' '^  to a playable board +median [0-9.]+ ms' \
                    '^  stop -> bestmove +median [0-9.]+ ms'; do
        grep -Eq "$expected" "$tmp/report.out" || { cat "$tmp/report.out"; fail "no line /$expected/"; return 1; }
    done
}

fuzz_briefly() {
    need fuzz || return 77
    FUZZ_WORK_DIR="$tmp/fuzz" make fuzz FUZZ_SECONDS=5 >"$tmp/fuzz.out" 2>&1 </dev/null ||
        { cat "$tmp/fuzz.out"; fail "make fuzz failed"; return 1; }
    local building fuzzing
    building=$(grep -n -m1 '^building fuzz_console, fuzz_xboard and fuzz_uci' "$tmp/fuzz.out" | cut -d: -f1)
    fuzzing=$(grep -n -m1 '^fuzzing console for 5s' "$tmp/fuzz.out" | cut -d: -f1)
    if [ -z "$building" ] || [ -z "$fuzzing" ] || [ "$building" -gt "$fuzzing" ]; then
        cat "$tmp/fuzz.out"; fail "no 'building' line before the fuzzing"; return 1
    fi
    grep -q '^fuzz: 3 passed, 0 failed$' "$tmp/fuzz.out" || { cat "$tmp/fuzz.out"; fail "no closing line"; }
}

# Two games at 2 s + 0.1 s: a progress line for each, with the running
# score, then the score of the whole match, and both games in the PGN file
# (besides any game that the peer ended by dying, played again and left
# out); for vorne-uci also the report of how it spent its clock.
match_of_two() {  # OPPONENT [ENGINE]
    local engine=${2:-vorne}
    need xboard-match || return 77
    need_tree_build || return 77
    make xboard-match ENGINE="$engine" OPPONENT="$1" GAMES=2 TC=0:02+0.1 PGN="$tmp/match/two.pgn" >"$tmp/match.out" 2>&1 </dev/null ||
        { cat "$tmp/match.out"; fail "make xboard-match failed"; return 1; }
    local problem=""
    [ "$(count "$tmp/match.out" '^game 1/2: .* (1-0|0-1|1/2-1/2) \{.*\}; VORNE [0-9.]+/1 \([0-9]+%\), Elo ')" = 1 ] ||
        problem="no progress line for game 1"
    [ "$(count "$tmp/match.out" '^game 2/2: .* (1-0|0-1|1/2-1/2) \{.*\}; VORNE [0-9.]+/2 \([0-9]+%\), Elo ')" = 1 ] ||
        problem="no progress line for game 2"
    grep -Eq ': 2 games scored( \(left out: [0-9]+ that .* ended by dying: no win for VORNE\))?$' "$tmp/match.out" ||
        problem="the match was not scored"
    [ "$(pgn_games "$tmp/match/two.pgn" | awk -F'\t' '$7 != "died"' | wc -l)" = 2 ] || problem="not 2 games in the PGN file"
    [ "$engine" != vorne-uci ] ||
        grep -Eq '^time: [0-9]+ moves under a clock; share of the time left per move: mean [0-9.]+%, largest [0-9.]+%; time left after the last move: mean [0-9.]+ s, least [0-9.]+ s \(2 games\)$' "$tmp/match.out" ||
        problem="no report of vorne-uci's clock"
    [ -z "$problem" ] || { cat "$tmp/match.out"; fail "$problem"; }
}

# A match of four, stopped by SIGTERM to make and all below it once the
# first game is over: the finished games are scored and kept.
match_interrupted() {  # OPPONENT
    need xboard-match || return 77
    need_tree_build || return 77
    local out=$tmp/stopped.out pgn=$tmp/match/stopped.pgn
    setsid make xboard-match OPPONENT="$1" GAMES=4 TC=0:02+0.1 PGN="$pgn" >"$out" 2>&1 </dev/null &
    background=$!
    local waited=0
    until grep -q '^game 1/4: ' "$out" || [ "$waited" -ge 240 ]; do sleep 1; waited=$((waited + 1)); done
    kill -TERM -- "-$background" 2>/dev/null
    wait "$background" 2>/dev/null
    background=""
    # make ends at once; the script still scores and ends by itself.
    waited=0
    until grep -q '^VORNE lost by' "$out" || [ "$waited" -ge 60 ]; do sleep 1; waited=$((waited + 1)); done
    local problem="" kept
    grep -q '^game 1/4: ' "$out" || problem="no game finished"
    grep -q "^games kept in $pgn\$" "$out" || problem="it did not say where the games are"
    kept=$(pgn_games "$pgn" | awk -F'\t' '$4 != "*"' | wc -l)
    [ "$kept" -ge 1 ] || problem="no finished game in the kept PGN"
    grep -q ": $kept games scored" "$out" || problem="the $kept kept games were not scored"
    [ -z "$problem" ] || { cat "$out"; fail "$problem"; }
}

# The headless runner (strength/match.sh), two games at 2 s + 0.05 s, two at
# once: a line for each game, the summary with the clock left, both games
# in the PGN with a result, and no fault of VORNE's.
match_headless() {  # ENGINE
    need match || return 77
    need_tree_build || return 77
    local out=$tmp/headless.out pgn=$tmp/match/headless.pgn problem=""
    make match ENGINE="$1" OPPONENT=fairymax GAMES=2 TC=2+0.05 CONCURRENCY=2 PGN="$pgn" >"$out" 2>&1 </dev/null ||
        { cat "$out"; fail "make match failed"; return 1; }
    [ "$(count "$out" '^\[[12]/2\] .* - .*, [A-Za-z ]+: (1-0|0-1|1/2-1/2) .* \| '"$1"' [0-9.]+/[12], Elo ')" = 2 ] ||
        problem="not a line for each game"
    grep -Eq "^$1 - fairymax: 2 games, \+[0-9]+ =[0-9]+ -[0-9]+, score " "$out" || problem="no summary"
    grep -Eq '^  clock left at the end, mean \(least\) in s: ' "$out" || problem="no clock report"
    grep -q "^  $1's faults: 0 (counted as losses), losses on time: 0;" "$out" || problem="VORNE had a fault"
    [ "$(count "$pgn" '^\[Result "(1-0|0-1|1/2-1/2)"\]$')" = 2 ] || problem="not 2 finished games in the PGN"
    [ -z "$problem" ] || { cat "$out"; fail "$problem"; }
}

# Two rungs of the ladder, two games each: the table over them.
ladder_briefly() {
    need match || return 77
    need_tree_build || return 77
    local out=$tmp/ladder.out
    make ladder LADDER="fairymax stockfish-1500" GAMES=2 LADDER_TC=2+0.05 CONCURRENCY=4 >"$out" 2>&1 </dev/null ||
        { cat "$out"; fail "make ladder failed"; return 1; }
    [ "$(count "$out" '^\| (fairymax|stockfish UCI_Elo 1500) \| 2 \| [0-2]-[0-2]-[0-2] \| [0-9]+ % \| ')" = 2 ] ||
        { cat "$out"; fail "no table of the two rungs"; }
}

# Two levels, two games a pairing: the fitted table and the JSON for them.
calibrate_briefly() {
    need match || return 77
    need_tree_build || return 77
    local out=$tmp/calibrate.out
    make calibrate CALIBRATE_LEVELS="1000 1200" CALIBRATE_GAMES=2 CALIBRATE_TC=2+0.05 CONCURRENCY=4 \
        LEVELS_JSON="$tmp/levels.json" >"$out" 2>&1 </dev/null || { cat "$out"; fail "make calibrate failed"; return 1; }
    [ "$(count "$out" '^\| (1000|1200) \| [0-9]+ \| .* \| -?[0-9]+ ± [0-9]+ \| ')" = 2 ] && grep -q 'the games took ' "$out" ||
        { cat "$out"; fail "no table of the two levels, or no time"; }
    grep -q '"1200": {' "$tmp/levels.json" || fail "no level 1200 in the JSON: $(cat "$tmp/levels.json")"
}

# An SPRT cut to two games: its bounds, a ratio after each game, the score.
sprt_briefly() {
    need match git || return 77
    need_tree_build || return 77
    local out=$tmp/sprt.out
    make sprt SPRT_GAMES=2 SPRT_TC=2+0.05 CONCURRENCY=2 >"$out" 2>&1 </dev/null ||
        { cat "$out"; fail "make sprt failed"; return 1; }
    local problem=""
    grep -q '^SPRT: H0 Elo 0, H1 Elo 5, alpha 0.05, beta 0.05, pentanomial; bounds -2.94 and 2.94$' "$out" || problem="no bounds"
    [ "$(count "$out" '^  LLR -?[0-9]+\.[0-9]+ \(-2\.94, 2\.94\)$')" = 2 ] || problem="not a ratio after each game"
    grep -Eq '^vorne-uci - vorne-uci \(opponent\): 2 games, ' "$out" || problem="no score"
    [ -z "$problem" ] || { cat "$out"; fail "$problem"; }
}

# The suite at 1000 nodes a position: the count of the solved.
wac_briefly() {
    need match || return 77
    need_tree_build || return 77
    [ -r ../shared/data/wac.epd ] || { skip "no ../shared/data/wac.epd beside the repository"; return 77; }
    make wac WAC_NODES=1000 CONCURRENCY=4 >"$tmp/wac.out" 2>&1 </dev/null || { cat "$tmp/wac.out"; fail "make wac failed"; return 1; }
    grep -Eq '^solved [0-9]+ of 299 at 1000 nodes a position \(mean depth [0-9.]+\)$' "$tmp/wac.out" ||
        { cat "$tmp/wac.out"; fail "no count of the solved positions"; }
}

# docs/strength.md's runner line against a peer, cut to two games at 2 s + 0.05 s.
runner_line() {  # LINE
    need match || return 77
    need_tree_build || return 77
    make -s uci >/dev/null 2>&1 </dev/null || { fail "make uci failed"; return 1; }
    eval "$1 --games 2 --tc 2+0.05 --strict" >"$tmp/runner.out" 2>&1 </dev/null ||
        { cat "$tmp/runner.out"; fail "the runner failed"; return 1; }
    grep -Eq '^[^ ]+ - .*: 2 games, ' "$tmp/runner.out" || { cat "$tmp/runner.out"; fail "no score of 2 games"; }
}

# docs/strength.md's line scores the kept games: the figures must be those
# of its table of the XBoard matches, in the row that holds KEY.
score_kept_games() {  # LINE KEY
    eval "$1" >"$tmp/score" 2>&1 || { cat "$tmp/score"; fail "scoring failed"; return 1; }
    local row games wld score elo w d l expect
    row=$(grep -h '^|' "$root/docs/strength.md" | grep -F -- "$2" | head -n1)
    [ -n "$row" ] || fail "no row with $2 in the table of docs/strength.md" || return 1
    IFS='|' read -r _ _ _ games wld score elo _ <<<"$row"
    games=${games// /} wld=${wld// /} score=${score// /} elo=${elo// /}
    elo=${elo//−/-}
    IFS=/ read -r w d l <<<"$wld"
    for expect in ": $games games scored" "VORNE: $w wins, $d draws, $l losses; " "= $score" \
                  "Elo difference: ${elo%%±*} +/- ${elo##*±} (95%)"; do
        grep -q -F -- "$expect" "$tmp/score" ||
            { cat "$tmp/score"; fail "docs/strength.md's table says '$expect'"; return 1; }
    done
}

compare_once() {
    need play git || return 77
    need_tree_build || return 77
    make compare RUNS=1 >"$tmp/compare.out" 2>&1 </dev/null || { cat "$tmp/compare.out"; fail "make compare failed"; return 1; }
    check_comparison "$tmp/compare.out"
}

# The bench count as its transcript shows it, the perft count as the perft
# cases give it.
bench_count() { sed -n 's/^Nodes: //p' tests/transcripts/bench.out; }
perft5_count() { awk -F' *; *' '$1 == "initial" && $3 == 5 { print $4 }' tests/perft_cases.txt; }

check_comparison() {  # OUTPUT
    local expected
    for expected in "^bench nodes: $(bench_count) \(both revisions\); perft 5 leaves: $(perft5_count) \(both\)\$" \
                    '^bench nodes/s +[0-9]+ +[0-9]+ +[0-9.]+$' '^perft 5 nodes/s +[0-9]+ +[0-9]+ +[0-9.]+$'; do
        grep -Eq "$expected" "$1" || { cat "$1"; fail "no line /$expected/"; return 1; }
    done
}

# perf/compare.sh in a shallow clone of this repository's HEAD (so: the
# committed script): first with its origin unreachable, where it must
# explain and stop, then with it, where it fetches the baseline and compares.
compare_in_shallow_clone() {
    need play git || return 77
    local clone=$tmp/shallow baseline
    baseline=$(cat "$root/perf/baseline_revision")
    git clone -q --depth 1 "file://$root" "$clone" 2>"$tmp/clone.err" || { cat "$tmp/clone.err"; fail "no clone"; return 1; }
    git -C "$clone" remote set-url origin "$tmp/nowhere"
    if (cd "$clone" && perf/compare.sh "$baseline" 1) >"$tmp/no_origin.out" 2>&1; then
        fail "compared without the baseline"; return 1
    fi
    grep -q 'git fetch' "$tmp/no_origin.out" || { cat "$tmp/no_origin.out"; fail "no advice on what to fetch"; return 1; }
    [ ! -e "$clone/build" ] || fail "it built before it had the baseline" || return 1
    git -C "$clone" remote set-url origin "file://$root"
    (cd "$clone" && perf/compare.sh "$baseline" 1) >"$tmp/shallow.out" 2>&1 || { cat "$tmp/shallow.out"; fail "failed"; return 1; }
    grep -q 'fetching the history' "$tmp/shallow.out" || { cat "$tmp/shallow.out"; fail "did not say it fetched"; return 1; }
    check_comparison "$tmp/shallow.out"
}

# --- The table: README command line -> group and entry. ---
# The entries are run with eval, with the README's line in $line.

declare -A group_of run_of
entry() { group_of[$1]=$2; run_of[$1]=$3; }
entry './play' quick 'play_silently ./play'
entry 'make run' quick 'play_silently make run'
entry './check' quick 'targets_parse "native sanitize tsan web gui readme" ./check'
entry 'make test' quick 'targets_parse "native sanitize tsan web gui readme" make test'
entry 'make quick' quick 'targets_parse quick make quick'
entry 'make fuzz' slow 'fuzz_briefly'
entry 'make fuzz FUZZ_SECONDS=3600' slow 'fuzz_briefly'
entry 'make match' slow 'match_headless vorne'
entry 'make ladder' slow 'ladder_briefly'
entry 'make sprt' slow 'sprt_briefly'
entry 'make wac' slow 'wac_briefly'
entry 'make calibrate' slow 'calibrate_briefly'
entry 'make calibrate CALIBRATE_GAMES=30 CONCURRENCY=8' slow 'calibrate_briefly'
entry 'make xboard-match' slow 'match_of_two fairymax'
entry 'make match ENGINE=vorne-uci OPPONENT=fairymax GAMES=40 TC=10+0.1 CONCURRENCY=4' slow 'match_headless vorne-uci'
entry 'make ladder GAMES=40 CONCURRENCY=14' slow 'ladder_briefly'
entry 'make sprt CONCURRENCY=14' slow 'sprt_briefly'
entry 'make wac CONCURRENCY=12' slow 'wac_briefly'
entry 'make ladder GAMES=80 CONCURRENCY=6 LADDER="phalanx sjeng hoichess fairymax"' slow 'ladder_briefly'
entry 'make ladder GAMES=40 CONCURRENCY=4 LADDER="gnuchess toga2 stockfish-1500 stockfish-2000 stockfish-2500"' slow 'ladder_briefly'
entry 'make match ENGINE=vorne-uci OPPONENT="$PWD/build/release/vorne-uci" OPPONENT_OPTIONS=Search=Classic GAMES=200 TC=10+0.1 CONCURRENCY=8' slow \
    'match_headless vorne-uci'
entry 'make wac CONCURRENCY=8' slow 'wac_briefly'
entry 'make wac CONCURRENCY=8 ENGINE_OPTIONS=Search=Classic' slow 'wac_briefly'
entry 'strength/match.sh --engine build/release/vorne-uci --opponent stockfish --opponent-option UCI_LimitStrength=true --opponent-option UCI_Elo=2000 --tc 10+0.1 --concurrency 4' slow \
    'runner_line "$line"'
entry 'strength/match.sh --engine fairymax --opponent stockfish --opponent-option UCI_LimitStrength=true --opponent-option UCI_Elo=1600 --tc 10+0.1 --games 30' slow \
    'runner_line "$line"'
entry 'make xboard-match OPPONENT=fairymax GAMES=40 TC=0:20+0.2 PGN=fairymax.pgn' slow 'match_of_two fairymax'
entry 'make xboard-match OPPONENT="phalanx -l- -n 30000" GAMES=40 TC=0:20+0.2 PGN=phalanx.pgn' slow \
    'match_interrupted "phalanx -l- -n 30000"'
entry "for s in Classic Strong; do printf 'setoption name Search value %s\\nbench\\nquit\\n' \$s | build/release/vorne-uci | tail -1; done" quick \
    'bench_side_by_side "$line"'
entry "printf 'setoption name Search value Strong\\nbench\\nquit\\n' | valgrind --tool=callgrind build/release/vorne-uci" slow \
    'bench_side_by_side "$line"'
entry 'make compare' slow 'compare_once'
entry 'perf/compare.sh' slow 'compare_in_shallow_clone'
entry 'make pictures' gui 'make_pictures'
entry 'make install' quick 'install_to_prefix'
entry 'make uninstall' quick 'install_to_prefix'
entry 'make install PREFIX=/opt/vorne' quick 'install_to_prefix'
entry 'make uninstall PREFIX=/opt/vorne' quick 'install_to_prefix'
entry 'make deb' slow 'package_in_chroot'
entry 'sudo apt install ./build/deb/vorne_*.deb' slow 'package_in_chroot'
entry 'sudo apt purge vorne' slow 'package_in_chroot'
entry 'man -l docs/vorne.6' quick 'show_manual vorne.6 volta bench xboard protover'
entry 'man -l docs/vorne-uci.6' quick 'show_manual vorne-uci.6 isready position searchmoves "Move Overhead"'
entry 'make uci' quick 'build_uci'
entry 'make web' slow 'build_web'
entry "printf 'position startpos moves e2e4\\ngo depth 6\\n' | node build/web/vorne-uci.js" slow 'node_engine "$line"'
entry 'node build/web/vorne-uci.js bench' slow 'node_engine "$line"'
entry 'node tests/web/engine_test.mjs build/web build/release/vorne-uci 5' slow 'measure_web_engine "$line"'
entry 'build/release/uci_latency "node build/web/vorne-uci.js" 100' slow 'measure_web_engine "$line"'
entry 'make serve' slow 'serve_and_fetch "make serve"'
entry 'make web-report' slow 'report_once'
entry 'python3 -m http.server --directory build/web 8000' slow 'static_server "$line"'
entry 'make latency' slow 'measure_latency'
entry "printf '%s\\n' g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 >knights.txt" quick \
    'make_knights_file "$line"'
entry "./play <knights.txt | iconv -f latin1 -t utf-8 | grep -o '1/2.*'" quick \
    'run_readme_line "$line" "1/2-1/2 {emprate por repetição}"'
entry './play <knights.txt | grep -a -c repeti' quick 'run_readme_line "$line" 1'
entry 'export PATH="$PATH:/usr/games"' quick 'add_games_folder "$line"'
# XBoard in its window: with VORNE as White, so that it answers without a
# click, until its reply to "level" and its first move; the match until each
# engine has moved.
entry 'xboard -fcp "$PWD/build/release/vorne" -firstProtocolVersion 1 -tc 5 -inc 2' gui \
    'gui_until "$line" "-initialMode MachineWhite" "<first : Erro (comando desconhecido): level" "<first : move "'
entry 'xboard -fcp "$PWD/build/release/vorne" -firstProtocolVersion 1 -scp "$PWD/tools/peer.sh fairymax" -mg 4 -tc 0:10 -inc 0.1' gui \
    'gui_until "$line" "" "<first : move " "<second: move "'
# vorne-uci through polyglot: until polyglot has passed on its first move.
entry 'xboard -fcp "$PWD/build/release/vorne-uci" -fUCI -scp "$PWD/tools/peer.sh fairymax" -mg 4 -tc 0:10 -inc 1' gui \
    'gui_until "$line" "" "<first : move " "<second: move "'
entry 'strength/run_match.sh --score strength/results/vorne-phalanx.pgn' quick \
    'score_kept_games "$line" "(\`phalanx"'
entry 'strength/run_match.sh --score strength/results/vorne-uci-fairymax.pgn' quick \
    'score_kept_games "$line" "| \`vorne-uci\` |"'
entry 'make xboard-match ENGINE=vorne-uci OPPONENT=fairymax GAMES=40 TC=0:20+0.2 PGN=vorne-uci.pgn' slow \
    'match_of_two fairymax vorne-uci'

# --- The command lines of the README and its pages: ```sh blocks, comments taken off. ---

mapfile -t commands < <(awk '
    /^```sh$/ { inside = 1; next }
    /^```/ { inside = 0 }
    inside {
        sub(/[ \t]+#[ \t].*$/, ""); sub(/[ \t]+$/, "")
        if ($0 != "" && $0 !~ /^#/) print
    }' "${pages[@]}")

# ENTRY=LINE (group "entry"): the README command LINE alone, whatever its
# group; or, when no line is LINE, every line that holds it.
if [ "$group" = entry ]; then
    chosen=()
    for line in "${commands[@]}"; do [ "$line" = "${ENTRY:-}" ] && chosen=("$line"); done
    if [ ${#chosen[@]} = 0 ] && [ -n "${ENTRY:-}" ]; then
        for line in "${commands[@]}"; do [[ $line == *"$ENTRY"* ]] && chosen+=("$line"); done
    fi
    # A line shown on two pages runs once.
    mapfile -t commands < <(printf '%s\n' "${chosen[@]}" | awk '!seen[$0]++')
    [ ${#chosen[@]} -gt 0 ] || { echo "no README command is or holds ENTRY='${ENTRY:-}'"; exit 1; }
    for line in "${commands[@]}"; do group_of[$line]=entry; done
fi

if [ "$group" = coverage ]; then
    failed=0
    declare -A shown
    for line in "${commands[@]}"; do
        shown[$line]=1
        [ -n "${run_of[$line]:-}" ] || { echo "no entry for the command: $line"; failed=1; }
    done
    for line in "${!run_of[@]}"; do
        [ -n "${shown[$line]:-}" ] || { echo "an entry for a command the README and docs/ no longer show: $line"; failed=1; }
    done
    echo "${#commands[@]} command lines in the README and docs/, ${#run_of[@]} entries"
    exit "$failed"
fi

passed=0 failed=0 skipped=0
declare -A done_as
for line in "${commands[@]}"; do
    [ "${group_of[$line]:-}" = "$group" ] || continue
    echo "$line"
    # Lines with the same short form share one run; a short form that reads
    # the line ($line) is another run for each line.
    key=${run_of[$line]}
    [[ $key != *'$line'* ]] || key+=" <$line>"
    if [ -n "${done_as[$key]:-}" ]; then
        status=${done_as[$key]}
        echo "    (same as above)"
    else
        eval "${run_of[$line]}"
        status=$?
        done_as[$key]=$status
    fi
    case $status in
        0) passed=$((passed + 1)) ;;
        77) skipped=$((skipped + 1)) ;;
        *) failed=$((failed + 1)); echo "    FAILED" ;;
    esac
done
echo "readme commands ($group): $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] || exit 1
[ "$passed" -gt 0 ] || [ "$skipped" -eq 0 ] || exit 77
