// The game API: setting up, moving, and the state of the game. Every change
// of the game ends with the game's own list made anew, so that typed moves
// are matched, and the end of the game judged, against the position's own
// moves.
#include <cstring>

#include "rules_internal.h"

void refresh_game_list() { game_list_count = generate_moves(game_list, MAX_GENERATED_MOVES); }

// The one way a position is put on the board: no history.
void place_position(const position_setup &setup) {
    for (int sq = 0; sq < 64; ++sq) {
        square_color[sq] = setup.color[sq];
        square_piece[sq] = setup.piece[sq];
    }
    side_to_move = setup.side_to_move;
    other_side = setup.side_to_move ^ 1;
    castle_rights = setup.castle_rights;
    en_passant_square = setup.en_passant_square;
    halfmove_clock = setup.halfmove_clock;
    game_ply = 0;
    recount_board();
    refresh_game_list();
}

void new_game() { setup_initial_position(); }

// No castling rights: the benchmark's kings and rooks have moved.
void setup_bench_position() { place_position(named_position(bench_color, bench_piece, 0)); }

int play_move(int move) {
    // The history must keep room for this move and the result probe after it.
    if (game_ply >= GAME_HISTORY_SIZE - 1) return 0;
    if (!make_move(move)) return 0;
    refresh_game_list();
    return 1;
}

int take_back_move() {
    if (game_ply == 0) return 0;
    unmake_move();
    refresh_game_list();
    return 1;
}

// The en-passant square is cleared: it would belong to the wrong side now.
void hand_move_to(int color) {
    if (color != side_to_move) position_key ^= zobrist.side;
    if (en_passant_square != -1) position_key ^= zobrist.en_passant[en_passant_square];
    side_to_move = color;
    other_side = color ^ 1;
    en_passant_square = -1;
    game_ply = 0;
    refresh_game_list();
}

// Whether entry i of the game's list is legal: it is played and taken back
// at once.
static int entry_is_legal(int i) {
    if (!make_move(game_list[i].move)) return 0;
    unmake_move();
    return 1;
}

// Whether the side to move has a legal move.
static int has_legal_move() {
    for (int i = 0; i < game_list_count; ++i)
        if (entry_is_legal(i)) return 1;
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

int legal_moves(int *moves) {
    int count = 0;
    for (int i = 0; i < game_list_count; ++i)
        if (entry_is_legal(i)) moves[count++] = game_list[i].move;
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
}
