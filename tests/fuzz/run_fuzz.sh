#!/usr/bin/env bash
# Builds the three libFuzzer targets (the console, xboard mode, vorne-uci)
# and fuzzes them side by side, each for the time given.
# Usage: tests/fuzz/run_fuzz.sh [SECONDS_PER_TARGET]   (default 60)
#
# Needs clang++ with libFuzzer (Debian: clang, libclang-rt-14-dev).
# Environment: CXX (default clang++), FUZZ_BUILD_DIR (default build/fuzz),
# FUZZ_WORK_DIR (default: a new temporary directory) where new corpus entries,
# crash artifacts and logs go; the repository's corpus is only read.
# Exits non-zero when a target crashes, leaks, times out (10 s on one input)
# or trips a sanitizer; the input that did it is in the work directory.
set -euo pipefail

seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS_PER_TARGET]" >&2; exit 2 ;; esac

repo=$(cd "$(dirname "$0")/../.." && pwd)
fuzz_dir=$repo/tests/fuzz
build=${FUZZ_BUILD_DIR:-$repo/build/fuzz}
work=${FUZZ_WORK_DIR:-$(mktemp -d -t vorne-fuzz.XXXXXX)}
mkdir -p "$work"

# 1. Build: sanitizers and asserts on, libFuzzer instrumentation. The
# compiler's messages go to a log, shown when the build fails.
echo "building fuzz_console, fuzz_xboard and fuzz_uci in $build (${CXX:-clang++}, libFuzzer and sanitizers) ..."
mkdir -p "$build"
if ! { cmake -S "$repo" -B "$build" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
           -DCMAKE_BUILD_TYPE=Debug -DVORNE_SANITIZE=ON -DVORNE_FUZZ=ON -DBUILD_TESTING=OFF &&
       cmake --build "$build" -j "$(nproc)" --target fuzz_console fuzz_xboard fuzz_uci; } >"$build/fuzz-build.log" 2>&1 </dev/null; then
    cat "$build/fuzz-build.log"
    echo "the fuzz targets did not build (log: $build/fuzz-build.log)"
    exit 1
fi

symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export UBSAN_OPTIONS=print_stacktrace=1

# 2. The three targets at once, so that the wall time is that of one. The
# first corpus directory receives the new finds; the seed corpus and the
# regression inputs are read as well.
failed=0
summary=()
targets=(console xboard uci)
declare -A pid_of
for target in "${targets[@]}"; do
    mkdir -p "$work/$target" "$work/artifacts"
    log=$work/$target.log
    echo "fuzzing $target for ${seconds}s (log: $log)"
    "$build/tests/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -dict="$fuzz_dir/vorne.dict" -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$target-" \
        "$work/$target" "$fuzz_dir/corpus/$target" "$fuzz_dir/regressions/$target" >"$log" 2>&1 &
    pid_of[$target]=$!
done
for target in "${targets[@]}"; do
    log=$work/$target.log
    set +e
    wait "${pid_of[$target]}"
    code=$?
    set -e

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    line=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
    corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$line")
    summary+=("$(printf '%-8s %6ss  executions %-9s cov %-5s ft %-6s corpus %-5s exit %s' \
        "$target" "$seconds" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$code")")
    # libFuzzer exits non-zero on every fault: crash, sanitizer report (they
    # do not recover here), leak, timeout or running out of memory.
    if [ "$code" -ne 0 ]; then
        failed=$((failed + 1))
        echo "FAULT in $target (exit $code):"
        grep -E 'ERROR|SUMMARY|Assertion|runtime error|Test unit written' "$log" | head -20
    fi
done

echo
printf '%s\n' "${summary[@]}"
echo "new corpus entries, artifacts and logs: $work"
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
