#!/usr/bin/env bash
# Builds and runs the suites tier by tier, so that one tier's failed build
# or missing tools stop no other: each tier installs its packages, builds
# what it needs (make's targets, which find a build done by an earlier tier)
# and runs its tests; at the end, one line for each tier that failed, and
# why. A test that skips itself (its tools missing) fails its tier.
#
# Usage: tests/run_tiers.sh TIER...
#   native    the optimised build's unit, transcript and pipe tests
#   sanitize  the same under AddressSanitizer and UBSan
#   tsan      vorne-uci's threads under ThreadSanitizer
#   web       the WebAssembly engine under Node, the page (Node, Chromium),
#             and the Debian package, which holds the page
#   gui       XBoard games under Xvfb, and the match runner's games
#   readme    the README's commands (ENTRY=LINE: that command alone)
#   quick     the optimised build's tests but the "gui" and "slow" ones
# From make (make test, make test-TIER, make quick): BUILD, RELEASE,
# SANITIZE, TSAN, JOBS, TESTS (a ctest -R filter) and ENTRY come from there.
# DRY_RUN=1 prints each tier's steps instead of running them.
# shellcheck disable=SC2317  # the tiers are called by name
set -u
cd "$(dirname "$0")/.." || exit 2
BUILD=${BUILD:-build}
RELEASE=${RELEASE:-$BUILD/release}
SANITIZE=${SANITIZE:-$BUILD/sanitize}
TSAN=${TSAN:-$BUILD/tsan}
JOBS=${JOBS:-2}
TESTS=${TESTS:-}
ENTRY=${ENTRY:-}
DRY_RUN=${DRY_RUN:-0}
MAKE=${MAKE:-make}
# Labels of the tests that belong to the tiers other than native.
OTHERS='web|gui|match|readme'
logs=$BUILD/tiers
# With several tiers, the packages of all are installed once, first; each
# tier then only checks its own. VORNE_NO_INSTALL=1: only check, always.
no_install=${VORNE_NO_INSTALL:-0}

# --- Steps: each returns 0, or sets $reason and returns 1. ---

# The Debian packages of tools/need_packages.sh's PROFILEs.
packages() {  # PROFILE...
    local profile out
    for profile; do
        if [ "$DRY_RUN" = 1 ]; then echo "  packages: $profile"; continue; fi
        out=$(VORNE_NO_INSTALL=$no_install tools/need_packages.sh "$profile" 2>&1) && continue
        printf '%s\n' "$out" >&2
        reason="its packages ($profile) are missing: $(tail -n 1 <<<"$out")"
        return 1
    done
}

# A command the tier cannot do without, e.g. an X server.
tool() {  # COMMAND WHAT
    [ "$DRY_RUN" = 1 ] && { echo "  tool: $1"; return 0; }
    command -v "$1" >/dev/null 2>&1 || { reason="$2 cannot be had: $1 is not installed"; return 1; }
}

# One of make's build targets; its messages are shown and kept in the log.
build() {  # TARGET
    if [ "$DRY_RUN" = 1 ]; then echo "  build: $MAKE $1 BUILD=$BUILD JOBS=$JOBS"; return 0; fi
    local log=$logs/$tier.$1.log
    "$MAKE" --no-print-directory "$1" BUILD="$BUILD" JOBS="$JOBS" 2>&1 </dev/null | tee "$log" >&2
    [ "${PIPESTATUS[0]}" = 0 ] && return 0
    reason="make $1 failed: $(grep -v '^make\(\[[0-9]*\]\)\?: \*\*\*' "$log" | grep . | tail -n 1) (all of it in $log)"
    return 1
}

# The tests of one build folder that the ctest options select.
suite() {  # FOLDER CTEST_OPTION...
    local folder=$1
    shift
    local command=(ctest --test-dir "$folder" --output-on-failure -j "$JOBS" ${TESTS:+-R "$TESTS"} "$@")
    echo "${command[*]}"
    [ "$DRY_RUN" = 1 ] && return 0
    local log=$logs/$tier.${folder##*/}.ctest.log status failed skipped
    "${command[@]}" 2>&1 </dev/null | tee "$log"
    status=${PIPESTATUS[0]}
    failed=$(sed -n '/^The following tests FAILED:/,/^[^ \t]/s/^[ \t]*[0-9]* - \([^ ]*\) .*/\1/p' "$log" | tr '\n' ' ')
    skipped=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*\(Skipped\|Not Run\).*/\1/p' "$log" | tr '\n' ' ')
    failed=${failed% } skipped=${skipped% }
    if [ "$status" != 0 ]; then
        reason="tests failed in $folder: ${failed:-see $log}"
    elif [ -n "$skipped" ]; then
        reason="tests skipped in $folder, their tools missing: $skipped"
    elif grep -q '^No tests were found' "$log" && [ -z "$TESTS" ]; then
        reason="no tests in $folder"
    else
        return 0
    fi
    return 1
}

# --- The tiers. ---

tier_native() { packages quick && build release && suite "$RELEASE" -LE "$OTHERS"; }
tier_sanitize() { packages quick && build sanitize && suite "$SANITIZE" -LE "$OTHERS"; }
tier_tsan() { packages quick && build tsan && suite "$TSAN" -L threads; }
# The page's logic runs against both vorne-uci's, the sanitized one too:
# both suites run, and the reasons of both are kept. The package's test,
# in the release suite, needs the packages of deb to build the package and
# those of bare for its chroot.
tier_web() {
    packages quick wasm web deb bare && build release && build sanitize && build web || return 1
    local first=0
    suite "$RELEASE" -L web || first=1
    local kept=$reason
    reason=""
    suite "$SANITIZE" -L web && [ "$first" = 0 ] && return 0
    reason=$kept${kept:+${reason:+; }}$reason
    return 1
}
tier_gui() {
    packages xboard-match match && tool Xvfb "an X server" && build release &&
        suite "$RELEASE" -L 'gui|match' -LE 'web|readme'
}
# One README command, or all of them (they build what they run themselves).
tier_readme() {
    packages test && build release || return 1
    [ -z "$ENTRY" ] && { suite "$RELEASE" -L readme; return; }
    echo "tests/readme_commands_test.sh . $RELEASE/vorne entry  (ENTRY=$ENTRY)"
    [ "$DRY_RUN" = 1 ] && return 0
    ENTRY=$ENTRY tests/readme_commands_test.sh . "$RELEASE/vorne" entry </dev/null ||
        { reason="the README command failed: $ENTRY"; return 1; }
}
tier_quick() { packages quick && build release && suite "$RELEASE" -LE 'gui|slow'; }

# --- The run. ---

[ $# -gt 0 ] || { echo "usage: run_tiers.sh TIER..." >&2; exit 2; }
for tier; do
    declare -F "tier_$tier" >/dev/null || { echo "run_tiers.sh: no tier named '$tier'" >&2; exit 2; }
done
mkdir -p "$logs"
if [ $# -gt 1 ] && [ "$DRY_RUN" != 1 ]; then
    tools/need_packages.sh test ||
        echo "run_tiers.sh: not every package could be installed; each tier says which of its own are missing" >&2
    no_install=1
fi
failures=()
for tier; do
    echo "=== tier $tier"
    reason=""
    if "tier_$tier"; then
        echo "=== tier $tier: $([ "$DRY_RUN" = 1 ] && echo "its steps, not run (DRY_RUN=1)" || echo passed)"
    else
        echo "=== tier $tier: FAILED: $reason"
        failures+=("$tier: $reason")
    fi
done
[ ${#failures[@]} = 0 ] && exit 0
for failure in "${failures[@]}"; do echo "failed tier $failure" >&2; done
echo "tiers failed: ${#failures[@]} of $#" >&2
exit 1
