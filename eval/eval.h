// Evaluation: the static score of the position for the side to move.
#pragma once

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

// ---- Functions -------------------------------------------------------------

// Score from the side to move's point of view; recomputed from the board.
int evaluate();
