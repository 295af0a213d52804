// Every variable of the rules, and the reset that puts them back to their
// state at program start (the fuzzers and the tests run many games in one
// process).
#include <cstring>

#include "rules.h"

// The position.
int square_color[64];
int square_piece[64];
int side_to_move;
int other_side;
int castle_rights;
int en_passant_square;
int halfmove_clock;
int search_ply;
int game_ply;

// Move lists and ordering.
gen_entry move_stack[MOVE_STACK_SIZE];
int move_list_start[PLY_LIMIT];
int history_score[64][64];

// Game history.
undo_entry game_history[GAME_HISTORY_SIZE];

void reset_rules_state() {
    memset(square_color, 0, sizeof square_color);
    memset(square_piece, 0, sizeof square_piece);
    side_to_move = other_side = 0;
    castle_rights = en_passant_square = halfmove_clock = 0;
    search_ply = game_ply = 0;
    memset(move_stack, 0, sizeof move_stack);
    memset(move_list_start, 0, sizeof move_list_start);
    memset(history_score, 0, sizeof history_score);
    memset(game_history, 0, sizeof game_history);
}
