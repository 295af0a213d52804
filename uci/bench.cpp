// "bench": vorne's benchmark, searched the same way, reported as engine
// testers read it.
#include "uci.h"

void run_uci_bench() {
    setup_bench_position();
    int best_ms = 0;
    for (int run = 0; run < BENCH_RUNS; ++run) {
        int start_ms = get_ms();
        find_best_move(search_limits{BENCH_DEPTH, NO_TIME_LIMIT_MS}, nullptr);
        int elapsed_ms = clock_diff_ms(get_ms(), start_ms);
        if (run == 0 || elapsed_ms < best_ms) best_ms = elapsed_ms;
    }
    long long nodes = node_count;  // the last search's, as each is the same
    long long nps = nodes * 1000 / (best_ms > 0 ? best_ms : 1);
    uci_write("info string bench: %d searches of the benchmark position to depth %d, best %d ms", BENCH_RUNS,
              BENCH_DEPTH, best_ms);
    uci_write("Nodes searched  : %lld", nodes);
    uci_write("Nodes/second    : %lld", nps);
    uci_write("%lld nodes %lld nps", nodes, nps);
    // The game starts afresh, as after ucinewgame.
    new_game();
}
