// The benchmark's searches, alike in every front end: the same position,
// depth and number of runs, timed the same way.
#include "search_internal.h"

bench_result run_bench_searches(void (*before_search)(), search_reporter reporter, void (*after_search)(int ms)) {
    bench_result bench{0, 0};
    for (int run = 0; run < BENCH_RUNS; ++run) {
        int start_ms = get_ms();
        if (before_search) before_search();
        bench.nodes = find_best_move(search_limits{BENCH_DEPTH, NO_TIME_LIMIT_MS}, reporter).nodes;
        int elapsed_ms = clock_diff_ms(get_ms(), start_ms);
        if (after_search) after_search(elapsed_ms);
        if (run == 0 || elapsed_ms < bench.best_ms) bench.best_ms = elapsed_ms;
    }
    return bench;
}
