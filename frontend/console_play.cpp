// Console play: the engine's turn, "st", "sd", "volta" and typed moves.
#include "../rules/rules.h"
#include "../search/search.h"
#include "console.h"
#include "frontend.h"

// Searches, then plays and shows the engine's move, or gives up playing.
void engine_turn() {
    find_best_move(1);
    int move = pv_table[0][0];
    if (move == 0) {
        printf("(movimento ilegal )\n");
        console_engine_side = EMPTY;
        return;
    }
    printf("Movimento do computador: %s\n", move_to_text(move));
    make_move(move);  // the search records legal moves only
    search_ply = 0;
    generate_moves();
    announce_result();
    show_board();
}

// "st n": n * 1500 ms per move, depth 64. Without a number nothing changes.
void command_st() {
    int n;
    if (read_int(&n)) set_time_per_move(n);
}

// "sd n": depth n, no time limit. Without a number nothing changes.
void command_sd() {
    int n;
    if (read_int(&n)) set_search_depth(n);
}

// "volta": takes back one move, and the engine stops playing.
void command_volta() {
    if (game_ply == 0) return;
    console_engine_side = EMPTY;
    unmake_move();
    search_ply = 0;
    generate_moves();
}

void typed_move(const char *token) {
    if (!match_user_move(token, 'N', 'B', 'R')) {
        printf("movimento ilegal.\n");
        return;
    }
    search_ply = 0;
    generate_moves();
    announce_result();
}
