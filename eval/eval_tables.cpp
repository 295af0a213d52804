// The tables of the evaluation: the piece-square tables of pawns, rooks and
// kings, the king's shelter, and the tables built from them (the single
// weights are in eval.h; material and the other pieces' tables are the
// rules', in rules/values.cpp, since the position keeps their sums).
#include "eval.h"

// [square]: the same file, rank 9 minus the rank.
constexpr int flip_square[64] = {
    56, 57, 58, 59, 60, 61, 62, 63,
    48, 49, 50, 51, 52, 53, 54, 55,
    40, 41, 42, 43, 44, 45, 46, 47,
    32, 33, 34, 35, 36, 37, 38, 39,
    24, 25, 26, 27, 28, 29, 30, 31,
    16, 17, 18, 19, 20, 21, 22, 23,
     8,  9, 10, 11, 12, 13, 14, 15,
     0,  1,  2,  3,  4,  5,  6,  7,
};

// All tables below: [square] as White sees the board, rank 8 first.

constexpr int pawn_table_mg[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
     6,  4,  8, 12, 12,  5,  5,  6,
     5,  3,  7, 11, 12,  4,  4,  5,
     4,  2,  6, 10, 12,  5,  4,  4,
     3, -2,  5,  9, 11,  4, -2,  3,
     2,  3,  4,  4,  4,  2,  3,  2,
     1,  1,  1, -2, -2,  4,  1,  1,
     0,  0,  0,  0,  0,  0,  0,  0,
};

// For a pawn whose opponent has at most MIDDLE_GAME_MATERIAL in pieces. This entry and the
// material are then its whole score: the doubled, isolated, backward and passed terms are not
// added.
constexpr int pawn_table_eg[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
    10, 10, 10, 10, 10, 10, 10, 10,
     5,  5,  5,  5,  5,  5,  5,  5,
     0,  0,  0,  0,  0,  0,  0,  0,
    -1, -1, -1, -1, -1, -1, -1, -1,
    -2, -2, -2, -2, -2, -2, -2, -2,
    -3, -3, -3, -3, -3, -3, -3, -3,
     0,  0,  0,  0,  0,  0,  0,  0,
};




// Counts only for a rook with no own pawn on its file, which is why eval_rook adds it and
// make_fixed_values leaves it out.
constexpr int rook_table[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     5,  5,  5,  5,  5,  5,  5,  5,
    -5,  0,  0, 20, 40,  0,  0, -5,
     5,  0,  0, 20, 30, 20,  0,  5,
};


// eval_king adds the shelter or open-file terms and scales the sum by the opposing material: a
// bare 40 on g1 against 1500 of material gives 40 * 1500 / 3000 = 20.
constexpr int king_table_mg[64] = {
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -20, -20, -20, -20, -20, -20, -20, -20,
      0,  20,  40, -20,   0, -20,  40,   0,
};

// Replaces the whole middle-game king term, shelter included, once the opponent's pieces are worth
// 1100 or less; it is not scaled.
constexpr int king_table_eg[64] = {
     0, 10, 20, 30, 30, 20, 10,  0,
    10, 20, 30, 40, 40, 30, 20, 10,
    20, 30, 40, 50, 50, 40, 30, 20,
    30, 40, 50, 60, 60, 50, 40, 30,
    30, 40, 50, 60, 60, 50, 40, 30,
    20, 30, 40, 50, 50, 40, 30, 20,
    10, 20, 30, 40, 40, 30, 20, 10,
     0, 10, 20, 30, 30, 20, 10,  0,
};

// White's shelter by the row of its rearmost pawn on the file: own pawn on
// its second rank 0, third rank -10, none (row 0) -25, elsewhere -20; enemy
// pawn on White's third rank -10, fourth -5, none (row 7) -15. Black's rows
// are White's mirrored.
static constexpr int WHITE_SHIELD_OWN[8] = {-25, -20, -20, -20, -20, -10, 0, -20};
// Indexed by the row of Black's rearmost pawn, its lowest row on the file, not by the pawn nearest
// White's king.
static constexpr int WHITE_SHIELD_ENEMY[8] = {0, 0, 0, 0, -5, -10, 0, -15};

// Black's half is White's list read backwards, so the "no pawn" row moves along with it: Black's
// row 7 takes White's row 0, and a black pawn at home on row 1 takes White's row 6.
static constexpr shield_table make_shield(const int (&white)[8]) {
    shield_table table{};
    for (int row = 0; row < 8; ++row) {
        table[WHITE][row] = white[row];
        table[BLACK][row] = white[7 - row];
    }
    return table;
}

// A file with neither side's pawn costs -25 here and -15 in shield_enemy, -40 together.
constexpr shield_table shield_own = make_shield(WHITE_SHIELD_OWN);
constexpr shield_table shield_enemy = make_shield(WHITE_SHIELD_ENEMY);

// Mask of a rectangle with inclusive bounds. Callers may pass bounds off the board, which are
// clipped, or a low row above the high one, which gives an empty mask; the edge files and end rows
// below rely on both.
static constexpr uint64_t squares_where(int first_column, int last_column, int low_row, int high_row) {
    uint64_t squares = 0;
    for (int row = low_row; row <= high_row; ++row)
        for (int column = first_column; column <= last_column; ++column)
            if (row >= 0 && row < 8 && column >= 0 && column < 8)
                squares |= (uint64_t)1 << (8 * row + column);
    return squares;
}

// The adjacent files must be filled first, since the loop over the squares reads them back.
static constexpr pawn_mask_table make_pawn_masks() {
    pawn_mask_table table{};
    // On the a-file the left call covers column -1 and adds nothing, leaving the b-file alone; the
    // h-file likewise keeps only the g-file.
    for (int column = 0; column < 8; ++column)
        table.adjacent_files[column] = squares_where(column - 1, column - 1, 0, 7) |
                                       squares_where(column + 1, column + 1, 0, 7);
    for (int sq = 0; sq < 64; ++sq) {
        int row = sq / 8, column = sq % 8;
        // White moves toward row 0: rows above r are ahead of it.
        table.behind_on_file[0][sq] = squares_where(column, column, row + 1, 7);
        // The pawn's own row is included, so a neighbour level with it prevents "backward": for a
        // pawn on e4, row 4, an own pawn on d4 is enough.
        table.level_or_behind_beside[0][sq] = table.adjacent_files[column] & squares_where(0, 7, row, 7);
        // For e5, row 3, this is rows 0 to 2 of the d-, e- and f-files, nine squares. On row 0 the
        // range ends at -1 and the mask is empty.
        table.ahead_on_three_files[0][sq] = squares_where(column - 1, column + 1, 0, row - 1);
        // Black moves toward row 7, so behind is now the lower rows and ahead the higher ones.
        table.behind_on_file[1][sq] = squares_where(column, column, 0, row - 1);
        table.level_or_behind_beside[1][sq] = table.adjacent_files[column] & squares_where(0, 7, 0, row);
        table.ahead_on_three_files[1][sq] = squares_where(column - 1, column + 1, row + 1, 7);
    }
    return table;
}

// The extern declaration in eval.h gives this constant external linkage; without that header a
// constexpr would be private to this file and evaluate.cpp could not link to it.
constexpr pawn_mask_table pawn_masks = make_pawn_masks();
