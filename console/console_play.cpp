// Console play: the engine's turn, "st", "sd", "volta" and typed moves.
#include "../rules/rules.h"
#include "console_internal.h"
#include "console.h"

// Searches, then shows and plays the engine's move, or gives up playing.
void engine_turn() {
    print_console_header();
    int move = play_engine_move(report_console_row);
    if (move == 0) {
        printf("(movimento ilegal )\n");
        console_engine_side = EMPTY;
        return;
    }
    printf("Movimento do computador: %s\n", move_to_text(move));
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
    if (take_back_move()) console_engine_side = EMPTY;
}

// Any other token: a move, with the console's promotion letters.
void typed_move(const char *token) {
    int move = text_to_move(token, 'N', 'B', 'R');
    if (move == 0 || !play_move(move)) {
        printf("movimento ilegal.\n");
        return;
    }
    announce_result();
}
