#!/usr/bin/env bash
# shellcheck disable=SC2016  # the stand-ins' bodies, in single quotes
# tests/run_tiers.sh, the runner of make test, with stand-ins for make,
# ctest and dpkg-query that write what they were asked to a calls file, so
# nothing is built: a tier whose build fails (npm ci, say) or whose tools are
# missing fails alone and by name, every other tier still runs, a skipped
# test fails its tier, and the targets of the Makefile reach the runner with
# their options.
# Usage: tiers_test.sh REPOSITORY_ROOT
set -u
root=$(cd "${1:?usage: tiers_test.sh ROOT}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL TESTS ENTRY DRY_RUN
failures=0
fail() { echo "    $*"; failures=$((failures + 1)); }
calls=$tmp/calls

# A PATH of the stand-ins and the few real tools the runner uses: Xvfb is
# there only when the case says so.
mkdir -p "$tmp/stubs" "$tmp/tools" "$tmp/x"
for tool in bash sh env cat grep sed tail head tee mkdir dirname awk tr; do
    ln -s "$(command -v "$tool")" "$tmp/tools/$tool"
done
stub() {  # NAME BODY
    printf '#!/bin/bash\n%s\n' "$2" >"$tmp/stubs/$1"
    chmod +x "$tmp/stubs/$1"
}
stub dpkg-query 'shift 2; for p in "$@"; do echo "$p installed"; done'
# make TARGET fails as a failed npm ci would when STUB_MAKE_FAILS names it.
stub make 'echo "make $2" >>"'"$calls"'"
[ "$2" != "${STUB_MAKE_FAILS:-}" ] && exit 0
echo "npm ERR! network connect ECONNREFUSED 127.0.0.1:9"
echo "build_page.sh: npm ci failed; its messages are above and in build/npm-install.log" >&2
echo "make[1]: *** [Makefile:226: web] Error 1" >&2
exit 2'
# ctest in the folder STUB_CTEST_FAILS fails one test; in STUB_CTEST_SKIPS
# it skips one, as a test whose tools are missing does.
stub ctest 'echo "ctest $*" >>"'"$calls"'"
case $2 in
    "${STUB_CTEST_FAILS:-}")
        printf "1/2 Test #1: a.one ....   Passed    0.01 sec\n2/2 Test #2: a.two ....***Failed    0.01 sec\n"
        printf "\nThe following tests FAILED:\n\t  2 - a.two (Failed)\nErrors while running CTest\n"; exit 8 ;;
    "${STUB_CTEST_SKIPS:-}")
        printf "1/1 Test #7: xboard_match ....***Skipped   0.01 sec\n\nThe following tests did not run:\n\t  7 - xboard_match (Skipped)\n" ;;
    *) printf "1/1 Test #1: a.one ....   Passed    0.01 sec\n100%% tests passed, 0 tests failed out of 1\n" ;;
esac'
printf '#!/bin/bash\n' >"$tmp/x/Xvfb"
chmod +x "$tmp/x/Xvfb"

# Runs the tiers with the stand-ins; the case's variables come before.
run() {  # [VAR=VALUE...] -- TIER...
    local vars=()
    while [ "$1" != -- ]; do vars+=("$1"); shift; done
    shift
    : >"$calls"
    env -i PATH="$tmp/stubs:$tmp/tools:$tmp/x" HOME="$tmp" BUILD="$tmp/b" MAKE=make "${vars[@]}" \
        "$root/tests/run_tiers.sh" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
}
all=(native sanitize tsan web gui readme)
b=$tmp/b
every_suite="ctest --test-dir $b/release --output-on-failure -j 2 -LE web|gui|match|readme
ctest --test-dir $b/sanitize --output-on-failure -j 2 -LE web|gui|match|readme
ctest --test-dir $b/tsan --output-on-failure -j 2 -L threads
ctest --test-dir $b/release --output-on-failure -j 2 -L web
ctest --test-dir $b/sanitize --output-on-failure -j 2 -L web
ctest --test-dir $b/release --output-on-failure -j 2 -L gui|match -LE web|readme
ctest --test-dir $b/release --output-on-failure -j 2 -L readme"
suites() { grep '^ctest' "$calls"; }
show() { sed 's/^/      | /' "$tmp/err"; }

echo "every tier passes"
run -- "${all[@]}" || { fail "exit status not 0"; show; }
[ "$(suites)" = "$every_suite" ] || fail "suites run: $(suites)"
[ "$(grep -c ': passed$' "$tmp/out")" = 6 ] || fail "not 6 tiers passed: $(grep '^===' "$tmp/out")"
[ ! -s "$tmp/err" ] || { fail "stderr not empty"; show; }

echo "npm ci fails: the web tier alone fails, and says why"
run STUB_MAKE_FAILS=web -- "${all[@]}"
[ $? = 1 ] || fail "exit status not 1"
# Every suite but the web tier's two.
[ "$(suites)" = "$(grep -v -- '-L web$' <<<"$every_suite")" ] || fail "suites run: $(suites)"
grep -qx "failed tier web: make web failed: build_page.sh: npm ci failed; its messages are above and in build/npm-install.log (all of it in $b/tiers/web.web.log)" "$tmp/err" ||
    { fail "no reason for the web tier"; show; }
grep -qx 'tiers failed: 1 of 6' "$tmp/err" || { fail "no count of the failed tiers"; show; }
grep -q 'npm ERR! network' "$b/tiers/web.web.log" || fail "the build's messages are not in its log"

echo "a test fails in the sanitizer build, another is skipped in the GUI tier"
run STUB_CTEST_FAILS="$b/sanitize" STUB_CTEST_SKIPS="$b/release" -- sanitize gui native
[ $? = 1 ] || fail "exit status not 1"
grep -qx "failed tier sanitize: tests failed in $b/sanitize: a.two" "$tmp/err" || { fail "no reason for sanitize"; show; }
grep -qx "failed tier gui: tests skipped in $b/release, their tools missing: xboard_match" "$tmp/err" ||
    { fail "a skipped test did not fail its tier"; show; }
grep -qx "failed tier native: tests skipped in $b/release, their tools missing: xboard_match" "$tmp/err" ||
    { fail "the native tier did not run after the others"; show; }
grep -qx 'tiers failed: 3 of 3' "$tmp/err" || { fail "no count"; show; }

echo "the web tier fails in both builds: both suites run, both reasons given"
run STUB_CTEST_FAILS="$b/release" STUB_CTEST_SKIPS="$b/sanitize" -- web
[ $? = 1 ] || fail "exit status not 1"
grep -qx "failed tier web: tests failed in $b/release: a.two; tests skipped in $b/sanitize, their tools missing: xboard_match" "$tmp/err" ||
    { fail "not both reasons"; show; }
run STUB_CTEST_FAILS="$b/release" -- web
grep -qx "failed tier web: tests failed in $b/release: a.two" "$tmp/err" || { fail "not the one reason"; show; }

echo "no X server: the GUI tier fails before it builds"
rm "$tmp/x/Xvfb"
run -- gui tsan
[ $? = 1 ] || fail "exit status not 1"
grep -qx 'failed tier gui: an X server cannot be had: Xvfb is not installed' "$tmp/err" || { fail "no reason"; show; }
[ "$(grep -c '^make release' "$calls")" = 0 ] || fail "it built for the GUI tier anyway"
grep -q -- '-L threads$' "$calls" || fail "the tsan tier did not run"

echo "a tier's packages cannot be installed"
stub dpkg-query 'exit 1'
run VORNE_NO_INSTALL=1 -- native
[ $? = 1 ] || fail "exit status not 1"
grep -qx 'failed tier native: its packages (quick) are missing: .*' "$tmp/err" || { fail "no reason"; show; }
[ ! -s "$calls" ] || fail "it went on: $(cat "$calls")"
stub dpkg-query 'shift 2; for p in "$@"; do echo "$p installed"; done'

echo "one README command, and a tier that does not exist"
run ENTRY='make web' DRY_RUN=1 -- readme
grep -qx "tests/readme_commands_test.sh . $b/release/vorne entry  (ENTRY=make web)" "$tmp/out" || fail "ENTRY not passed on: $(cat "$tmp/out")"
run -- native nonesuch
[ $? = 2 ] || fail "an unknown tier did not stop the run"
[ ! -s "$calls" ] || fail "it ran tiers before it saw the unknown one"

# The Makefile's targets reach the runner with their options, quotes and all.
echo "make test, make test-TIER and make quick"
make -s -C "$root" test DRY_RUN=1 BUILD="$b" TESTS="it's" JOBS=3 >"$tmp/out" 2>&1 </dev/null ||
    { fail "make test DRY_RUN=1 failed"; sed 's/^/      | /' "$tmp/out"; }
[ "$(grep -c '^=== tier [a-z]*: its steps' "$tmp/out")" = 6 ] || fail "not six tiers: $(grep '^===' "$tmp/out")"
[ "$(grep -c "^ctest --test-dir $b/[a-z]* --output-on-failure -j 3 -R it's " "$tmp/out")" = 7 ] ||
    fail "TESTS or JOBS not passed on: $(grep '^ctest' "$tmp/out")"
for tier in "${all[@]}" quick; do
    target=test-$tier
    [ "$tier" = quick ] && target=quick
    make -s -C "$root" "$target" DRY_RUN=1 BUILD="$b" >"$tmp/out" 2>&1 </dev/null || fail "make $target failed"
    [ "$(grep '^=== tier [a-z]*: ' "$tmp/out" | cut -d' ' -f3)" = "$tier:" ] || fail "make $target ran: $(grep '^===' "$tmp/out")"
done

echo "tiers: $([ "$failures" = 0 ] && echo passed || echo "$failures failures")"
[ "$failures" = 0 ]
