// The "bench" command: three timed searches of a fixed middle-game position.
#include "../rules/rules.h"
#include "console.h"

// Numerator of the speed line's "MIPS" figure, per millisecond of best time.
static const float MIPS_PER_MS = 3744411.0f;

static void print_time(int ms) { printf("Time: %d ms\n", ms); }

void run_benchmark() {
    // 1. The benchmark position, White to move, with an empty history.
    setup_bench_position();
    show_board();

    // 2. Three identical searches; each time covers its progress output too.
    time_budget_ms = NO_TIME_LIMIT_MS;
    depth_limit = BENCH_DEPTH;
    bench_result bench = run_bench_searches(print_console_header, report_console_row, print_time);

    // 3. The node count of the last search alone, and the best time.
    printf("\n");
    printf("Nodes: %lld\n", (long long)bench.nodes);
    printf("Best time: %d ms\n", bench.best_ms);
    if (!clock_has_milliseconds()) {
        printf("\n");
        printf("Your compiler's ftime() function is apparently only accurate\n");
        printf("to the second. Please change the get_ms() function in main\n");
        printf("to make it more accurate.\n");
        printf("\n");
        return;
    }
    if (bench.best_ms == 0) {
        printf("(invalid)\n");
        return;
    }

    // 4. Speed in single precision: nodes / ms, then times 1000, truncated.
    float nodes_per_ms = (float)bench.nodes / (float)bench.best_ms;
    float nodes_per_second = nodes_per_ms * 1000.0f;
    float mips = MIPS_PER_MS / (float)bench.best_ms;
    printf("Nodes per second: %d (%.1f MIPS)\n", (int)nodes_per_second, mips);
}
