// Shared between the rules' own files only.
#pragma once

#include "rules.h"

// The game's list: the pseudo-legal moves of the position on the board, in
// generation order, made anew by every change of the game (game.cpp).
extern gen_entry game_list[MAX_GENERATED_MOVES];
extern int game_list_count;

// The list that generation is writing: its entries, how many moves it has
// found (those past its room are only counted), and its room (movegen.cpp).
extern gen_entry *list_written;
extern int list_length, list_room;

// The texts that move_to_text and a refused FEN hand back, valid until the
// next call.
extern char move_text[16];
extern char fen_message[160];

// The Zobrist keys (zobrist), made by splitmix64 from a fixed seed, so that
// every build has the same keys (zobrist.cpp).
zobrist_table make_zobrist_table();

// What make_move changes for a piece that comes onto or leaves a square, side
// by side so that one address finds them all: its key (as in zobrist), its
// placed value and its part of piece_material (values.cpp).
struct piece_square_entry {
    uint64_t key;
    uint64_t arriving_key;  // key ^ zobrist.side: a move's piece on its target
    int value, material;
    int unused[2];          // 32 bytes: an index is a shift
};
using piece_square_table = std::array<std::array<std::array<piece_square_entry, 64>, 6>, 2>;
extern const piece_square_table piece_square_entries;  // [colour][piece][square]

// Counts the make and unmake calls of the fuzz targets (board_check_due).
extern int board_check_count;

// Sets the masks, sums and key that the board changes keep from the board
// arrays and the rest of the state (board.cpp): every set-up ends with it.
void recount_board();

// Makes the game's list for the position on the board.
void refresh_game_list();
