// Evaluation: the static score of the position for the side to move.
#pragma once

#include <array>
#include <cstdint>

#include "../rules/rules.h"

// ---- Constants: the weights (the tables are in eval_tables.cpp) -----------
// The material (PAWN_VALUE, piece_value) and the tables of knights, bishops
// and queens are the rules' (rules.h): the position keeps their sums.

extern const int flip_square[64];  // [square]: vertical mirror, s ^ 56

// Piece-square tables, [square] from White's side, a8 = 0. A black piece on
// square s reads entry flip_square[s].
extern const int pawn_table_mg[64];
extern const int pawn_table_eg[64];
extern const int rook_table[64];
extern const int king_table_mg[64];
extern const int king_table_eg[64];

// The single weights are defined here, where the compiler sees their values:
// declared extern and read from memory, they cost the benchmark 15% more data
// reads (callgrind) and a true division for the shelter's scale.
// Above this much opposing non-pawn material a side's pawns and king use
// their middle-game terms; the king's shelter is scaled by that material
// divided by SHELTER_SCALE.
constexpr int MIDDLE_GAME_MATERIAL = 1100;
constexpr int SHELTER_SCALE = 3000;
// Pawn structure, rooks, and the king's open files in the centre.
constexpr int DOUBLED_PAWN = -15;
constexpr int ISOLATED_PAWN = -18;
constexpr int BACKWARD_PAWN = -10;
constexpr int PASSED_PAWN_PER_RANK = 18;
constexpr int ROOK_OPEN_FILE = 18;
constexpr int ROOK_HALF_OPEN_FILE = 21;
constexpr int ROOK_ON_SEVENTH = 50;
constexpr int KING_OPEN_CENTRE_FILE = -10;
// [colour][row of the rearmost pawn on a file, 0 / 7 for none]: the shelter
// penalty of one file in front of the king, for the own pawn and the enemy's.
using shield_table = std::array<std::array<int, 8>, 2>;
extern const shield_table shield_own;
extern const shield_table shield_enemy;

// Pawn structure as square masks (bit s for square s), [colour][pawn square]
// where a pawn's square matters; "ahead" is toward the opponent.
struct pawn_mask_table {
    uint64_t adjacent_files[8];              // [column]: the files beside it
    uint64_t behind_on_file[2][64];          // own pawns here make it doubled
    uint64_t level_or_behind_beside[2][64];  // no own pawn here: backward
    uint64_t ahead_on_three_files[2][64];    // no enemy pawn here: passed
};
extern const pawn_mask_table pawn_masks;

// Every term that depends on the pawns alone, for both colours, kept for each
// pawn structure met: the pawn cache's entries, keyed exactly by the two
// pawn masks, so that a hit gives the values a recount would. The cache is
// PAWN_CACHE_SIZE entries, each pawn structure in one place of it.
struct pawn_entry {
    uint64_t pawns[2];       // [colour]: the key, its pawns' squares
    int middle_game[2];      // [colour]: the pawns' middle-game terms (eval_pawn)
    int end_game[2];         // [colour]: the pawns' end-game table entries
    int shelter[2][2];       // [colour][0: king on files a-c, 1: on f-h]
    int open_centre[2];      // [king on file d, e]: open files at and beside it
    int filled;              // 0: no structure is kept here yet
};
constexpr int PAWN_CACHE_SIZE = 4096;

// ---- Functions -------------------------------------------------------------

// Score from the side to move's point of view.
int evaluate();
// Clears the scratch state evaluate rewrites and the pawn cache, as at
// program start.
void reset_eval_state();
