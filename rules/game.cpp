// The game API: setting up, moving at the root, and the state of the game.
// Every change of position ends with ply 0's list regenerated, so that typed
// moves are matched, and the end of the game judged, against the position's
// own moves.
#include <cstring>

#include "rules.h"

// After any change of the position at the root.
static void regenerate_root_list() {
    search_ply = 0;
    generate_moves();
}

void new_game() {
    setup_initial_position();
    regenerate_root_list();
}

// No castling rights: the benchmark's kings and rooks have moved.
void setup_bench_position() {
    place_position(named_position(bench_color, bench_piece, 0));
    regenerate_root_list();
}

int play_move(int move) {
    // The history must keep room for this move and the result probe after it.
    if (game_ply >= GAME_HISTORY_SIZE - 1) return 0;
    if (!make_move(move)) return 0;
    regenerate_root_list();
    return 1;
}

// The take-back starts at search_ply 0, which it passes through -1 before
// the list is regenerated.
int take_back_move() {
    if (game_ply == 0) return 0;
    unmake_move();
    regenerate_root_list();
    return 1;
}

// The en-passant square is cleared: it would belong to the wrong side now.
void hand_move_to(int color) {
    side_to_move = color;
    other_side = color ^ 1;
    en_passant_square = -1;
    game_ply = 0;
    regenerate_root_list();
}

// Whether entry i of ply 0's list is legal: it is played and taken back at once.
static int root_entry_is_legal(int i) {
    if (!make_move(move_stack[i].move)) return 0;
    unmake_move();
    return 1;
}

// Whether the side to move has a legal move.
static int has_legal_move() {
    for (int i = move_list_start[0]; i < move_list_start[1]; ++i)
        if (root_entry_is_legal(i)) return 1;
    return 0;
}

game_state current_game_state() {
    if (!has_legal_move()) {
        if (!side_in_check(side_to_move)) return GAME_STALEMATE;
        return side_to_move == WHITE ? GAME_BLACK_MATES : GAME_WHITE_MATES;
    }
    if (count_repetitions() == 3) return GAME_REPETITION;
    if (halfmove_clock >= 100) return GAME_FIFTY_MOVES;
    return GAME_PLAYING;
}

int legal_root_moves(int *moves) {
    int count = 0;
    for (int i = move_list_start[0]; i < move_list_start[1]; ++i)
        if (root_entry_is_legal(i)) moves[count++] = move_stack[i].move;
    return count;
}

void save_game(saved_game *game) {
    game->position = current_position();
    game->game_ply = game_ply;
    memcpy(game->history, game_history, sizeof(undo_entry) * game_ply);
}

void restore_game(const saved_game &game) {
    place_position(game.position);
    game_ply = game.game_ply;
    memcpy(game_history, game.history, sizeof(undo_entry) * game.game_ply);
    regenerate_root_list();
}

// The repetition count reads halfmove_clock + 1 entries: the moves since the
// last capture or pawn move, and that move itself.
void make_history_room(int keep_at_most) {
    if (game_ply < GAME_HISTORY_SIZE - 1) return;  // play_move still has room
    int keep = halfmove_clock < game_ply ? halfmove_clock + 1 : game_ply;
    if (keep > keep_at_most) keep = keep_at_most;
    if (keep < 0) keep = 0;
    memmove(game_history, game_history + (game_ply - keep), sizeof(undo_entry) * keep);
    game_ply = keep;
    regenerate_root_list();
}
