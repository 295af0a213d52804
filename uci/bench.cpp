// "bench": vorne's benchmark, searched the same way, reported as engine
// testers read it.
#include "uci_internal.h"

void run_uci_bench() {
    setup_bench_position();
    bool strong = chosen_search == SEARCH_STRONG;
    if (strong && !ensure_table()) uci_write("info string bench: no memory for the table; searching without it");
    bench_result bench = strong ? run_strong_bench(uci_strong_search, nullptr)
                                : run_bench_searches(nullptr, nullptr, nullptr);
    long long nps = bench.nodes * 1000 / (bench.best_ms > 0 ? bench.best_ms : 1);
    uci_write("info string bench: %d searches of the benchmark position to depth %d, best %d ms", BENCH_RUNS,
              strong ? STRONG_BENCH_DEPTH : BENCH_DEPTH, bench.best_ms);
    uci_write("Nodes searched  : %lld", (long long)bench.nodes);
    uci_write("Nodes/second    : %lld", nps);
    uci_write("%lld nodes %lld nps", (long long)bench.nodes, nps);
    // The game starts afresh, as after ucinewgame.
    new_game();
    if (strong) strong_new_game(uci_strong_search);
}
