// "bench": vorne's benchmark, searched the same way, reported as engine
// testers read it.
#include "uci.h"

void run_uci_bench() {
    setup_bench_position();
    bench_result bench = run_bench_searches(nullptr, nullptr, nullptr);
    long long nps = bench.nodes * 1000 / (bench.best_ms > 0 ? bench.best_ms : 1);
    uci_write("info string bench: %d searches of the benchmark position to depth %d, best %d ms", BENCH_RUNS,
              BENCH_DEPTH, bench.best_ms);
    uci_write("Nodes searched  : %lld", (long long)bench.nodes);
    uci_write("Nodes/second    : %lld", nps);
    uci_write("%lld nodes %lld nps", (long long)bench.nodes, nps);
    // The game starts afresh, as after ucinewgame.
    new_game();
}
