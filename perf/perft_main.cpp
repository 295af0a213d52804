// Perft speed probe: leaf count of the legal move tree from the initial
// position, and how long it took. Uses only the rules' public functions, so
// that it builds against other revisions for a like-for-like rate; those
// whose generation writes into the rules' shared move stack build it with
// -DSHARED_MOVE_STACK.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "rules/rules.h"

#ifdef SHARED_MOVE_STACK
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
#else
static long long perft(int depth) {
    if (depth == 0) return 1;
    gen_entry list[MAX_GENERATED_MOVES];
    int count = generate_moves(list, MAX_GENERATED_MOVES);
    long long nodes = 0;
    for (int i = 0; i < count; ++i) {
        if (!make_move(list[i].move)) continue;
        nodes += perft(depth - 1);
        unmake_move();
    }
    return nodes;
}
#endif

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
