// What each piece is worth where it stands, as far as that needs nothing
// else from the position: the material, and the piece-square tables of the
// knights, bishops and queens. The position keeps the sums of these for each
// side (make_move), so the evaluation reads them instead of adding them up.
#include "rules_internal.h"

// [piece]: pawn, knight, bishop, rook, queen, king.
constexpr int piece_value[6] = {PAWN_VALUE, 310, 320, 630, 950, 0};

// All tables below: [square] as White sees the board, rank 8 first.

// White's knight earns 5 on f3; Black's on f6 does not.
constexpr int knight_table_white[64] = {
    -20, -10, -10, -10, -10, -10, -10, -20,
    -10,   0,  10,   0,   0,  15,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,   6,   6,   5,   0, -10,
    -10,   0,   5,   6,   6,   5,   0, -10,
    -10,  -5,   5,   0,   0,   5,  -5, -10,
    -10,  -5,  -5,   5,   5,  -5,  -5, -10,
    -20,  -5, -10, -10, -10, -10,  -5, -20,
};

constexpr int knight_table_black[64] = {
    -20, -10, -10, -10, -10, -10, -10, -20,
    -10,   0,  10,   0,   0,  15,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,   6,   6,   5,   0, -10,
    -10,   0,   5,   6,   6,   5,   0, -10,
    -10,  -5,   5,   0,   0,   0,  -5, -10,
    -10,  -5,  -5,   5,   5,  -5,  -5, -10,
    -20,  -5, -10, -10, -10, -10,  -5, -20,
};

constexpr int bishop_table[64] = {
    -10, -10, -10, -10, -10, -10, -10, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
     -5,   0,  10,  10,  10,  10,   0,  -5,
     -5,  10,  10,  10,  10,  10,  10,  -5,
     -5,   0,  10,  10,  10,  10,   0,  -5,
     -5,   0,   5,   5,   5,   5,   0,  -5,
    -10,   5,   0,   0,   0,   0,   5, -10,
    -10, -10,  -5, -10, -10,  -5, -10, -10,
};

// 19 on d2, not 20.
constexpr int queen_table[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  5,  0,  0,  5,  0,  0,
    10, 10,  5,  5,  5,  5, 10, 10,
     5, 10,  5,  5,  5,  5, 10,  5,
     0,  0, 20, 19, 10,  0,  0,  0,
     0,  0, 10, 20, 10,  0,  0,  0,
};

static constexpr placed_value_table make_placed_values() {
    placed_value_table table{};
    for (int color = 0; color < 2; ++color) {
        for (int sq = 0; sq < 64; ++sq) {
            int t = color == WHITE ? sq : sq ^ 56;
            table.value[color][PAWN][sq] = piece_value[PAWN];
            table.value[color][KNIGHT][sq] =
                piece_value[KNIGHT] + (color == WHITE ? knight_table_white[sq] : knight_table_black[t]);
            table.value[color][BISHOP][sq] = piece_value[BISHOP] + bishop_table[t];
            table.value[color][ROOK][sq] = piece_value[ROOK];
            table.value[color][QUEEN][sq] = piece_value[QUEEN] + queen_table[t];
            table.value[color][KING][sq] = piece_value[KING];
        }
    }
    return table;
}

constexpr placed_value_table placed_values = make_placed_values();

// Made when the program starts, as the keys are (rules_internal.h).
__attribute__((noinline)) static piece_square_table make_piece_square_entries() {
    piece_square_table table{};
    const zobrist_table keys = make_zobrist_table();
    for (int color = 0; color < 2; ++color)
        for (int piece = PAWN; piece <= KING; ++piece)
            for (int sq = 0; sq < 64; ++sq)
                table[color][piece][sq] = {keys.piece[color][piece][sq], keys.piece[color][piece][sq] ^ keys.side,
                                           placed_values.value[color][piece][sq],
                                           piece == PAWN ? 0 : piece_value[piece], {0, 0}};
    return table;
}

const piece_square_table piece_square_entries = make_piece_square_entries();
