// The position, the board geometry tables and the starting setup.
#include "rules.h"

int square_color[64];
int square_piece[64];
int side_to_move;
int other_side;
int castle_rights;
int en_passant_square;
int halfmove_clock;
int search_ply;
int game_ply;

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
    }
    return tables;
}

constexpr step_mask_tables step_masks = make_step_masks();

const int ray_of_direction[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 2, 5, 7, 0, 0, 0, 0},
    {1, 3, 4, 6, 0, 0, 0, 0},
    {0, 1, 2, 3, 4, 5, 6, 7},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

// [square]: ANDed into castle_rights for a move's from and to squares, so a
// right goes once its king or rook moves or its rook square is captured on.
const int castle_mask[64] = {
     7, 15, 15, 15,  3, 15, 15, 11,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    13, 15, 15, 15, 12, 15, 15, 14,
};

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

// Puts the starting position on the board. History entries, move lists,
// history scores and search limits are left as they are.
void setup_initial_position() {
    for (int sq = 0; sq < 64; ++sq) {
        square_color[sq] = initial_color[sq];
        square_piece[sq] = initial_piece[sq];
    }
    side_to_move = WHITE;
    other_side = BLACK;
    castle_rights = 15;
    en_passant_square = -1;
    halfmove_clock = 0;
    search_ply = 0;
    game_ply = 0;
    move_list_start[0] = 0;
}

#ifndef NDEBUG
// Both arrays agree, at most one king a side, sides complement each other,
// rights only with king and rook at home, en-passant square on its row.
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
    static const struct { int right, color, king, rook; } homes[4] = {
        {CR_WHITE_KINGSIDE, WHITE, 60, 63},
        {CR_WHITE_QUEENSIDE, WHITE, 60, 56},
        {CR_BLACK_KINGSIDE, BLACK, 4, 7},
        {CR_BLACK_QUEENSIDE, BLACK, 4, 0},
    };
    for (const auto &home : homes) {
        if (!(castle_rights & home.right)) continue;
        if (square_color[home.king] != home.color || square_piece[home.king] != KING) return 0;
        if (square_color[home.rook] != home.color || square_piece[home.rook] != ROOK) return 0;
    }
    if (en_passant_square != -1) {
        // Row 5 (rank 3) when Black is to move, row 2 (rank 6) when White is.
        int expected_row = side_to_move == BLACK ? 5 : 2;
        if (en_passant_square < 0 || en_passant_square > 63) return 0;
        if (row_of(en_passant_square) != expected_row) return 0;
    }
    return 1;
}
#endif
