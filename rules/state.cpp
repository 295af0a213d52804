// Every variable of the rules, and the reset that puts them back to their
// state at program start (the fuzzers and the tests run many games in one
// process).
#include <cstring>

#include "rules_internal.h"

// The position.
int square_color[64];
int square_piece[64];
int side_to_move;
int other_side;
int castle_rights;
int en_passant_square;
int halfmove_clock;
int game_ply;

// What the board changes keep (rules.h).
uint64_t color_squares[2];
uint64_t piece_squares[6];
int placed_value[2];
int piece_material[2];
uint64_t position_key;

// The fuzz targets' count of make and unmake calls, for board_check_due.
int board_check_count;

// Game history.
undo_entry game_history[GAME_HISTORY_SIZE];

// The game's list of moves.
gen_entry game_list[MAX_GENERATED_MOVES];
int game_list_count;

// Generation's list under way, and the texts handed back.
gen_entry *list_written;
int list_length, list_room;
char move_text[16];
char fen_message[160];

void reset_rules_state() {
    memset(square_color, 0, sizeof square_color);
    memset(square_piece, 0, sizeof square_piece);
    side_to_move = other_side = 0;
    castle_rights = en_passant_square = halfmove_clock = 0;
    game_ply = 0;
    memset(color_squares, 0, sizeof color_squares);
    memset(piece_squares, 0, sizeof piece_squares);
    placed_value[WHITE] = placed_value[BLACK] = 0;
    piece_material[WHITE] = piece_material[BLACK] = 0;
    position_key = 0;
    board_check_count = 0;
    memset(game_history, 0, sizeof game_history);
    memset(game_list, 0, sizeof game_list);
    game_list_count = 0;
    list_written = nullptr;
    list_length = list_room = 0;
    memset(move_text, 0, sizeof move_text);
    memset(fen_message, 0, sizeof fen_message);
}
