// The "bench" command: three timed searches of a fixed middle-game position.
#include "../rules/rules.h"
#include "../search/search.h"
#include "frontend.h"

static const int BENCH_DEPTH = 5;
static const int BENCH_RUNS = 3;
// Numerator of the speed line's "MIPS" figure, per millisecond of best time.
static const float MIPS_PER_MS = 3744411.0f;

// [square], a8 = 0: 1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w
static const int bench_color[64] = {
    6, 1, 1, 6, 6, 1, 1, 6,
    1, 6, 6, 6, 6, 1, 1, 1,
    6, 1, 6, 1, 1, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 0, 6,
    6, 6, 1, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 0, 6, 6, 0, 0, 0,
    0, 6, 0, 6, 0, 6, 0, 6,
};

static const int bench_piece[64] = {
    6, 3, 2, 6, 6, 3, 5, 6,
    0, 6, 6, 6, 6, 0, 0, 0,
    6, 0, 6, 4, 0, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 1, 6,
    6, 6, 0, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 4, 6, 6, 0, 2, 0,
    3, 6, 2, 6, 3, 6, 5, 6,
};

void run_benchmark() {
    // 1. The benchmark position, White to move, with an empty history.
    for (int sq = 0; sq < 64; ++sq) {
        square_color[sq] = bench_color[sq];
        square_piece[sq] = bench_piece[sq];
    }
    side_to_move = WHITE;
    other_side = BLACK;
    castle_rights = 0;
    en_passant_square = -1;
    halfmove_clock = 0;
    search_ply = 0;
    game_ply = 0;
    show_board();

    // 2. Three identical searches; each time covers its progress output too.
    time_budget_ms = NO_TIME_LIMIT_MS;
    depth_limit = BENCH_DEPTH;
    int best_ms = 0;
    for (int run = 0; run < BENCH_RUNS; ++run) {
        find_best_move(1);
        int elapsed_ms = (int)((uint32_t)get_ms() - (uint32_t)search_start_ms);
        printf("Time: %d ms\n", elapsed_ms);
        if (run == 0 || elapsed_ms < best_ms) best_ms = elapsed_ms;
    }

    // 3. The node count of the last search alone, and the best time.
    printf("\n");
    printf("Nodes: %lld\n", (long long)node_count);
    printf("Best time: %d ms\n", best_ms);
    if (!clock_has_ms) {
        printf("\n");
        printf("Your compiler's ftime() function is apparently only accurate\n");
        printf("to the second. Please change the get_ms() function in main\n");
        printf("to make it more accurate.\n");
        printf("\n");
        return;
    }
    if (best_ms == 0) {
        printf("(invalid)\n");
        return;
    }

    // 4. Speed in single precision: nodes / ms, then times 1000, truncated.
    float nodes_per_ms = (float)node_count / (float)best_ms;
    float nodes_per_second = nodes_per_ms * 1000.0f;
    float mips = MIPS_PER_MS / (float)best_ms;
    printf("Nodes per second: %d (%.1f MIPS)\n", (int)nodes_per_second, mips);
}
