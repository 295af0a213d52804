// Evaluation: the static score of the position for the side to move.
#pragma once

#include <cstdint>

// ---- Constants -------------------------------------------------------------

extern const int piece_value[6];  // [piece]: material, pawn = 110
extern const int flip_square[64];  // [square]: vertical mirror, s ^ 56

// Piece-square tables, [square] from White's side, a8 = 0. A black piece on
// square s reads entry flip_square[s].
extern const int pawn_table_mg[64];
extern const int pawn_table_eg[64];
extern const int knight_table_white[64];
extern const int knight_table_black[64];
extern const int bishop_table[64];
extern const int rook_table[64];
extern const int queen_table[64];
extern const int king_table_mg[64];
extern const int king_table_eg[64];

// Material plus the piece-square entry of knights, bishops and queens (whose
// terms need nothing else from the position), built from the tables above.
struct fixed_value_table {
    int value[2][6][64];  // [colour][piece][square]
};
extern const fixed_value_table fixed_piece_values;

// Pawn structure as square masks (bit s for square s), [colour][pawn square]
// where a pawn's square matters; "ahead" is toward the opponent.
struct pawn_mask_table {
    uint64_t adjacent_files[8];              // [column]: the files beside it
    uint64_t behind_on_file[2][64];          // own pawns here make it doubled
    uint64_t level_or_behind_beside[2][64];  // no own pawn here: backward
    uint64_t ahead_on_three_files[2][64];    // no enemy pawn here: passed
};
extern const pawn_mask_table pawn_masks;

// ---- Functions -------------------------------------------------------------

// Score from the side to move's point of view; recomputed from the board.
int evaluate();
