// The board geometry, the castling rules, the named positions and their
// set-up.
#include "rules_internal.h"

// 10x12 frame around the board: -1 marks a step off the board. The two rows
// above and below catch knight jumps; the side columns catch file wraps.
constexpr int mailbox[120] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1,  0,  1,  2,  3,  4,  5,  6,  7, -1,
    -1,  8,  9, 10, 11, 12, 13, 14, 15, -1,
    -1, 16, 17, 18, 19, 20, 21, 22, 23, -1,
    -1, 24, 25, 26, 27, 28, 29, 30, 31, -1,
    -1, 32, 33, 34, 35, 36, 37, 38, 39, -1,
    -1, 40, 41, 42, 43, 44, 45, 46, 47, -1,
    -1, 48, 49, 50, 51, 52, 53, 54, 55, -1,
    -1, 56, 57, 58, 59, 60, 61, 62, 63, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

// Frame index of each square: 21 + 10 * row + column.
constexpr int mailbox64[64] = {
    21, 22, 23, 24, 25, 26, 27, 28,
    31, 32, 33, 34, 35, 36, 37, 38,
    41, 42, 43, 44, 45, 46, 47, 48,
    51, 52, 53, 54, 55, 56, 57, 58,
    61, 62, 63, 64, 65, 66, 67, 68,
    71, 72, 73, 74, 75, 76, 77, 78,
    81, 82, 83, 84, 85, 86, 87, 88,
    91, 92, 93, 94, 95, 96, 97, 98,
};

// [piece]: whether the piece repeats its step along a direction.
constexpr int slides[6] = {0, 0, 1, 1, 1, 0};
// [piece]: how many of the piece's direction_offset entries are used.
constexpr int direction_count[6] = {0, 8, 4, 4, 8, 8};
// [piece][direction]: frame steps; their order is the generation order.
constexpr int direction_offset[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {-21, -19, -12, -8, 8, 12, 19, 21},
    {-11, -9, 9, 11, 0, 0, 0, 0},
    {-10, -1, 1, 10, 0, 0, 0, 0},
    {-11, -10, -9, -1, 1, 9, 10, 11},
    {-11, -10, -9, -1, 1, 9, 10, 11},
};

// The same geometry as square masks, built from the frame at compile time.
static constexpr uint64_t walk(int from, int step, int repeat) {
    uint64_t squares = 0;
    for (int frame = mailbox64[from] + step; mailbox[frame] != -1; frame += step) {
        squares |= (uint64_t)1 << mailbox[frame];
        if (!repeat) break;
    }
    return squares;
}

static constexpr step_mask_tables make_step_masks() {
    step_mask_tables tables{};
    for (int sq = 0; sq < 64; ++sq) {
        for (int dir = 0; dir < 8; ++dir) {
            tables.knight[sq] |= walk(sq, direction_offset[KNIGHT][dir], 0);
            tables.king[sq] |= walk(sq, direction_offset[KING][dir], 0);
            tables.ray[dir][sq] = walk(sq, direction_offset[QUEEN][dir], 1);
        }
        // White's pawns capture toward row 0, Black's toward row 7.
        tables.pawn[WHITE][sq] = walk(sq, -11, 0) | walk(sq, -9, 0);
        tables.pawn[BLACK][sq] = walk(sq, 9, 0) | walk(sq, 11, 0);
        // Queen directions 0, 2, 5, 7 are diagonal, the others straight.
        tables.diagonal[sq] = tables.ray[0][sq] | tables.ray[2][sq] | tables.ray[5][sq] | tables.ray[7][sq];
        tables.straight[sq] = tables.ray[1][sq] | tables.ray[3][sq] | tables.ray[4][sq] | tables.ray[6][sq];
    }
    return tables;
}

constexpr step_mask_tables step_masks = make_step_masks();

// Each sliding direction is one of the queen's, the one with the same step.
static constexpr direction_table make_ray_of_direction() {
    direction_table table{};
    for (int piece = PAWN; piece <= KING; ++piece)
        for (int dir = 0; slides[piece] && dir < direction_count[piece]; ++dir)
            for (int queen_dir = 0; queen_dir < 8; ++queen_dir)
                if (direction_offset[QUEEN][queen_dir] == direction_offset[piece][dir])
                    table[piece][dir] = queen_dir;
    return table;
}

constexpr direction_table ray_of_direction = make_ray_of_direction();

// The four castling moves: king e1/e8 to g or c, the rook from the corner to
// the square the king crossed.
constexpr castle_rule castle_rules[4] = {
    {CR_WHITE_KINGSIDE, WHITE, 60, 62, 63, 61, {61, 62, -1}, {61, 62}},
    {CR_WHITE_QUEENSIDE, WHITE, 60, 58, 56, 59, {57, 58, 59}, {58, 59}},
    {CR_BLACK_KINGSIDE, BLACK, 4, 6, 7, 5, {5, 6, -1}, {5, 6}},
    {CR_BLACK_QUEENSIDE, BLACK, 4, 2, 0, 3, {1, 2, 3}, {2, 3}},
};

// [square]: ANDed into castle_rights for a move's from and to squares, so a
// right goes once its king or rook moves or its rook square is captured on.
static constexpr square_table make_castle_mask() {
    square_table mask{};
    for (int sq = 0; sq < 64; ++sq) mask[sq] = 15;
    for (const castle_rule &rule : castle_rules) {
        mask[rule.king_from] &= ~rule.right;
        mask[rule.rook_from] &= ~rule.right;
    }
    return mask;
}

constexpr square_table castle_mask = make_castle_mask();

// [square], a8 = 0: the standard starting position.
const int initial_color[64] = {
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

const int initial_piece[64] = {
    3, 1, 2, 4, 5, 2, 1, 3,
    0, 0, 0, 0, 0, 0, 0, 0,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0,
    3, 1, 2, 4, 5, 2, 1, 3,
};

// [square], a8 = 0: the benchmark's middle-game position, White to move,
// 1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1.
const int bench_color[64] = {
    6, 1, 1, 6, 6, 1, 1, 6,
    1, 6, 6, 6, 6, 1, 1, 1,
    6, 1, 6, 1, 1, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 0, 6,
    6, 6, 1, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 0, 6, 6, 0, 0, 0,
    0, 6, 0, 6, 0, 6, 0, 6,
};

const int bench_piece[64] = {
    6, 3, 2, 6, 6, 3, 5, 6,
    0, 6, 6, 6, 6, 0, 0, 0,
    6, 0, 6, 4, 0, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 1, 6,
    6, 6, 0, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 4, 6, 6, 0, 2, 0,
    3, 6, 2, 6, 3, 6, 5, 6,
};

// The set-up of a board given as two arrays and the rest of the state.
static position_setup setup_of(const int *color, const int *piece, int side, int rights, int en_passant,
                               int clock) {
    position_setup setup;
    for (int sq = 0; sq < 64; ++sq) {
        setup.color[sq] = color[sq];
        setup.piece[sq] = piece[sq];
    }
    setup.side_to_move = side;
    setup.castle_rights = rights;
    setup.en_passant_square = en_passant;
    setup.halfmove_clock = clock;
    return setup;
}

position_setup named_position(const int *color, const int *piece, int rights) {
    return setup_of(color, piece, WHITE, rights, -1, 0);
}

position_setup current_position() {
    return setup_of(square_color, square_piece, side_to_move, castle_rights, en_passant_square, halfmove_clock);
}

void setup_initial_position() { place_position(named_position(initial_color, initial_piece, 15)); }

// The masks, sums and key of the board arrays, as make_move keeps them.
struct board_counts {
    uint64_t color_squares[2], piece_squares[6];
    int placed_value[2], piece_material[2];
};

static board_counts count_board() {
    board_counts counts{};
    for (int sq = 0; sq < 64; ++sq) {
        int color = square_color[sq], piece = square_piece[sq];
        if ((color != WHITE && color != BLACK) || piece < PAWN || piece > KING) continue;
        counts.color_squares[color] |= square_bit(sq);
        counts.piece_squares[piece] |= square_bit(sq);
        counts.placed_value[color] += placed_values.value[color][piece][sq];
        if (piece != PAWN) counts.piece_material[color] += piece_value[piece];
    }
    return counts;
}

void recount_board() {
    board_counts counts = count_board();
    for (int color = WHITE; color <= BLACK; ++color) {
        color_squares[color] = counts.color_squares[color];
        placed_value[color] = counts.placed_value[color];
        piece_material[color] = counts.piece_material[color];
    }
    for (int piece = PAWN; piece <= KING; ++piece) piece_squares[piece] = counts.piece_squares[piece];
    position_key = compute_position_key();
}

#ifndef NDEBUG
#ifdef VORNE_SPARSE_BOARD_CHECKS
int board_check_due() { return (++board_check_count & 63) == 0; }
#else
int board_check_due() { return 1; }
#endif

// What the board changes keep is what a recount gives.
static int kept_counts_agree() {
    board_counts counts = count_board();
    for (int color = WHITE; color <= BLACK; ++color) {
        if (color_squares[color] != counts.color_squares[color]) return 0;
        if (placed_value[color] != counts.placed_value[color]) return 0;
        if (piece_material[color] != counts.piece_material[color]) return 0;
    }
    for (int piece = PAWN; piece <= KING; ++piece)
        if (piece_squares[piece] != counts.piece_squares[piece]) return 0;
    return position_key == compute_position_key();
}

// Both arrays agree, at most one king a side, sides complement each other,
// rights only with king and rook at home, en-passant square on its row, and
// the kept masks, sums and key those of the board.
int board_is_consistent() {
    int kings[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        int color = square_color[sq], piece = square_piece[sq];
        if ((color == EMPTY) != (piece == EMPTY)) return 0;
        if (color == EMPTY) continue;
        if (color != WHITE && color != BLACK) return 0;
        if (piece < PAWN || piece > KING) return 0;
        if (piece == KING) ++kings[color];
    }
    if (kings[WHITE] > 1 || kings[BLACK] > 1) return 0;
    if (side_to_move != WHITE && side_to_move != BLACK) return 0;
    if (other_side != 1 - side_to_move) return 0;
    if (castle_rights < 0 || castle_rights > 15) return 0;
    for (const castle_rule &rule : castle_rules) {
        if (!(castle_rights & rule.right)) continue;
        if (square_color[rule.king_from] != rule.color || square_piece[rule.king_from] != KING) return 0;
        if (square_color[rule.rook_from] != rule.color || square_piece[rule.rook_from] != ROOK) return 0;
    }
    if (en_passant_square != -1) {
        // Row 5 (rank 3) when Black is to move, row 2 (rank 6) when White is.
        int expected_row = side_to_move == BLACK ? 5 : 2;
        if (en_passant_square < 0 || en_passant_square > 63) return 0;
        if (row_of(en_passant_square) != expected_row) return 0;
    }
    return kept_counts_agree();
}
#endif
