#!/usr/bin/env bash
# Speed of this checkout against a baseline revision, measured in one run.
#
#   perf/compare.sh [BASELINE_REV] [RUNS]
#
# The baseline by default is the revision in perf/baseline_revision: the
# first complete, straightforward version. Builds the work tree's engine as `make run` does (build/release) and the
# baseline from its git revision with plain -O2 (a shallow clone first fetches
# the history), then runs, alternately, the "bench" command (its own "Nodes
# per second" figure) and a depth-5 perft of the initial position, RUNS times
# each (default 5). Prints the median rates and the ratios; the node counts
# must agree, or the revisions do not search alike, and the perft count must
# be the published one kept in tests/perft_cases.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
baseline_rev=${1:-$(cat perf/baseline_revision)}
runs=${2:-5}
case $runs in '' | *[!0-9]* | 0) echo "usage: perf/compare.sh [BASELINE_REV] [RUNS > 0]" >&2; exit 2 ;; esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The perft probe, from this tree's perf/ whatever the revision: revisions
# whose generation writes into the rules' shared move stack take its other
# form.
build_perft() {  # SOURCE_DIR OUTPUT FLAGS...
    local src=$1 out=$2
    shift 2
    g++ -std=c++17 "$@" -I"$src" perf/perft_main.cpp "$src"/rules/*.cpp -o "$out" 2>/dev/null ||
        g++ -std=c++17 "$@" -DSHARED_MOVE_STACK -I"$src" perf/perft_main.cpp "$src"/rules/*.cpp -o "$out"
}

# The baseline's source comes from git: a shallow clone lacks its history.
have_baseline() { git cat-file -e "$baseline_rev^{commit}" 2>/dev/null; }
if ! have_baseline && [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    echo "baseline $baseline_rev is not in this shallow clone: fetching the history (git fetch --unshallow) ..." >&2
    git fetch -q --unshallow </dev/null >&2 || true
fi
if ! have_baseline; then
    echo "compare.sh: revision $baseline_rev is not in this repository. Fetch the history" >&2
    echo "from where you cloned (git fetch --unshallow, or git fetch origin BRANCH)," >&2
    echo "or name another baseline: perf/compare.sh REVISION [RUNS]" >&2
    exit 2
fi

echo "building this tree and baseline $baseline_rev ..." >&2
make -s engine
build_perft . "$scratch/perft_new" -O2 -DNDEBUG
git archive "$baseline_rev" | tar -x -C "$scratch" --one-top-level=base
if ! { cmake -S "$scratch/base" -B "$scratch/base/build" -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DBUILD_TESTING=OFF &&
       cmake --build "$scratch/base/build" -j 2 --target vorne; } >"$scratch/base.log" 2>&1; then
    cat "$scratch/base.log" >&2
    echo "compare.sh: the baseline did not build" >&2
    exit 1
fi
build_perft "$scratch/base" "$scratch/perft_base" -O2 -DNDEBUG

bench_rate() { echo bench | "$1" | sed -n 's/^Nodes per second: \([0-9]*\).*/\1/p'; }
bench_nodes() { echo bench | "$1" | sed -n 's/^Nodes: //p'; }
perft_rate() { "$1" 5 | sed -n 's/.*nodes in [0-9]* ms, \([0-9]*\) nodes per second/\1/p'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

perft_nodes() { "$1" 5 | sed -n 's/^perft 5: \([0-9]*\) nodes.*/\1/p'; }
published=$(awk -F' *; *' '$1 == "initial" && $2 == "startpos" && $3 == 5 { print $4 }' tests/perft_cases.txt)
for binary in "$scratch/perft_new" "$scratch/perft_base"; do
    counted=$(perft_nodes "$binary")
    if [ -z "$published" ] || [ "$counted" != "$published" ]; then
        echo "perft 5 counts ${counted:-nothing}, not the published ${published:-(none found)}: $binary" >&2
        exit 1
    fi
done

new_nodes=$(bench_nodes build/release/vorne)
base_nodes=$(bench_nodes "$scratch/base/build/vorne")
if [ "$new_nodes" != "$base_nodes" ]; then
    echo "bench node counts differ: this tree $new_nodes, baseline $base_nodes" >&2
    exit 1
fi

for ((i = 0; i < runs; i++)); do
    echo "run $((i + 1)) of $runs ..." >&2
    bench_rate "$scratch/base/build/vorne" >>"$scratch/bench_base"
    bench_rate build/release/vorne >>"$scratch/bench_new"
    perft_rate "$scratch/perft_base" >>"$scratch/perft_base_rates"
    perft_rate "$scratch/perft_new" >>"$scratch/perft_new_rates"
done

bench_base=$(median <"$scratch/bench_base")
bench_new=$(median <"$scratch/bench_new")
perft_base=$(median <"$scratch/perft_base_rates")
perft_new=$(median <"$scratch/perft_new_rates")
echo "bench nodes: $new_nodes (both revisions); perft 5 leaves: $published (both)"
printf '%-22s %12s %12s %7s\n' "median of $runs runs" baseline "this tree" ratio
printf '%-22s %12d %12d %7.2f\n' "bench nodes/s" "$bench_base" "$bench_new" \
    "$(awk "BEGIN { print $bench_new / $bench_base }")"
printf '%-22s %12d %12d %7.2f\n' "perft 5 nodes/s" "$perft_base" "$perft_new" \
    "$(awk "BEGIN { print $perft_new / $perft_base }")"
