// The perft speed probe of perft_main.cpp for older revisions, whose
// generation writes into the shared move stack of the rules: perf/compare.sh
// builds a baseline with it when perft_main.cpp does not build against it.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "rules/rules.h"

static long long perft(int depth) {
    if (depth == 0) return 1;
    generate_moves();
    long long nodes = 0;
    for (int i = move_list_start[search_ply]; i < move_list_start[search_ply + 1]; ++i) {
        if (!make_move(move_stack[i].move)) continue;
        nodes += perft(depth - 1);
        unmake_move();
    }
    return nodes;
}

int main(int argc, char **argv) {
    int depth = argc > 1 ? atoi(argv[1]) : 5;
    setup_initial_position();
    auto start = std::chrono::steady_clock::now();
    long long nodes = perft(depth);
    auto elapsed = std::chrono::steady_clock::now() - start;
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    printf("perft %d: %lld nodes in %lld ms, %lld nodes per second\n", depth, nodes, ms,
           ms > 0 ? nodes * 1000 / ms : 0);
    return 0;
}
