// The static evaluation: material, piece-square tables, pawn structure,
// rook files and king shelter, with a per-side choice of game phase.
#include "eval.h"

#include <cstring>

#include "../rules/rules.h"

// Above this much opposing non-pawn material a side's pawns and king use
// their middle-game terms.
static const int MIDDLE_GAME_MATERIAL = 1100;
// The king-shelter term is scaled by opposing material / this.
static const int SHELTER_SCALE = 3000;

static const int DOUBLED_PAWN = -15;
static const int ISOLATED_PAWN = -18;
static const int BACKWARD_PAWN = -10;
static const int PASSED_PAWN_PER_RANK = 18;
static const int ROOK_OPEN_FILE = 18;
static const int ROOK_HALF_OPEN_FILE = 21;
static const int ROOK_ON_SEVENTH = 50;
static const int KING_OPEN_CENTRE_FILE = -10;

// Scratch state, rewritten by every evaluate call.
// [colour][file 0..9]: row of the colour's rearmost pawn on files a..h = 1..8;
// 0 (White) or 7 (Black) when the file has none. Files 0 and 9 stay empty.
static int file_pawn_row[2][10];
static int piece_material[2];  // [colour]: non-pawn material, the phase measure

// Shelter penalty parts, by the row of the rearmost pawn on the file
// (0 / 7 meaning none): own pawn on the second rank 0, third rank -10, none
// -25, elsewhere -20; enemy pawn absent -15, on our third rank -10, fourth -5.
static const int white_shield_own[8] = {-25, -20, -20, -20, -20, -10, 0, -20};
static const int white_shield_enemy[8] = {0, 0, 0, 0, -5, -10, 0, -15};
static const int black_shield_own[8] = {-20, 0, -10, -20, -20, -20, -20, -25};
static const int black_shield_enemy[8] = {-15, 0, -10, -5, 0, 0, 0, 0};

// Shelter penalty of file f for White's king, 0 down to -40.
static inline int white_shield_penalty(int f) {
    return white_shield_own[file_pawn_row[WHITE][f]] + white_shield_enemy[file_pawn_row[BLACK][f]];
}

// Shelter penalty of file f for Black's king, 0 down to -40.
static inline int black_shield_penalty(int f) {
    return black_shield_own[file_pawn_row[BLACK][f]] + black_shield_enemy[file_pawn_row[WHITE][f]];
}

// Middle-game term of a White pawn: table, doubled, isolated or backward, passed.
static int eval_white_pawn(int sq) {
    int r = row_of(sq), f = column_of(sq) + 1;
    int v = pawn_table_mg[sq];
    if (file_pawn_row[WHITE][f] > r) v += DOUBLED_PAWN;
    if (file_pawn_row[WHITE][f - 1] == 0 && file_pawn_row[WHITE][f + 1] == 0)
        v += ISOLATED_PAWN;
    else if (file_pawn_row[WHITE][f - 1] < r && file_pawn_row[WHITE][f + 1] < r)
        v += BACKWARD_PAWN;
    if (file_pawn_row[BLACK][f - 1] >= r && file_pawn_row[BLACK][f] >= r &&
        file_pawn_row[BLACK][f + 1] >= r)
        v += (7 - r) * PASSED_PAWN_PER_RANK;
    return v;
}

// Middle-game term of a Black pawn, the mirror image of eval_white_pawn.
static int eval_black_pawn(int sq) {
    int r = row_of(sq), f = column_of(sq) + 1;
    int v = pawn_table_mg[flip_square[sq]];
    if (file_pawn_row[BLACK][f] < r) v += DOUBLED_PAWN;
    if (file_pawn_row[BLACK][f - 1] == 7 && file_pawn_row[BLACK][f + 1] == 7)
        v += ISOLATED_PAWN;
    else if (file_pawn_row[BLACK][f - 1] > r && file_pawn_row[BLACK][f + 1] > r)
        v += BACKWARD_PAWN;
    if (file_pawn_row[WHITE][f - 1] <= r && file_pawn_row[WHITE][f] <= r &&
        file_pawn_row[WHITE][f + 1] <= r)
        v += r * PASSED_PAWN_PER_RANK;
    return v;
}

// Penalty for open files at and beside a king on the d- or e-file; the same
// test for both colours.
static int open_centre_penalty(int column) {
    int v = 0;
    for (int i = column; i <= column + 2; ++i)
        if (file_pawn_row[WHITE][i] == 0 && file_pawn_row[BLACK][i] == 7) v += KING_OPEN_CENTRE_FILE;
    return v;
}

// Middle-game king term: table plus shelter, scaled by Black's material.
// The divisions truncate toward zero.
static int eval_white_king(int sq) {
    int k = column_of(sq);
    int v = king_table_mg[sq];
    if (k <= 2)
        v += white_shield_penalty(1) + white_shield_penalty(2) + white_shield_penalty(3) / 2;
    else if (k >= 5)
        v += white_shield_penalty(8) + white_shield_penalty(7) + white_shield_penalty(6) / 2;
    else
        v += open_centre_penalty(k);
    return v * piece_material[BLACK] / SHELTER_SCALE;
}

static int eval_black_king(int sq) {
    int k = column_of(sq);
    int v = king_table_mg[flip_square[sq]];
    if (k <= 2)
        v += black_shield_penalty(1) + black_shield_penalty(2) + black_shield_penalty(3) / 2;
    else if (k >= 5)
        v += black_shield_penalty(8) + black_shield_penalty(7) + black_shield_penalty(6) / 2;
    else
        v += open_centre_penalty(k);
    return v * piece_material[WHITE] / SHELTER_SCALE;
}

// Rook term: open or half-open file with its table entry, seventh rank.
static int eval_rook(int color, int sq, int table_index) {
    int f = column_of(sq) + 1;
    int v = 0;
    int own_empty = color == WHITE ? 0 : 7;
    int enemy_empty = color == WHITE ? 7 : 0;
    if (file_pawn_row[color][f] == own_empty) {
        v += file_pawn_row[color ^ 1][f] == enemy_empty ? ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE;
        v += rook_table[table_index];
    }
    if (row_of(sq) == (color == WHITE ? 1 : 6)) v += ROOK_ON_SEVENTH;
    return v;
}

// [piece]: the phase measure counts every piece but pawns (kings are 0).
static const int non_pawn_value[6] = {0, 310, 320, 630, 950, 0};
// [piece]: 1 for pawns, rooks and kings, whose terms need the whole pawn
// structure or the opposing material.
static const int waits_for_structure[6] = {1, 0, 0, 1, 0, 1};

// Rearmost-pawn rows of files with no pawn: 0 for White, 7 for Black.
static const int empty_file_rows[2][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
};

// First pass over one colour's pieces: adds their fixed values to *total and
// their non-pawn material to piece_material, records the rearmost pawn of each
// file, and lists the pawns, rooks and kings for the second pass. Inlined
// with a constant colour, so each colour gets its own straight code.
static inline __attribute__((always_inline)) int scan_pieces(int color, uint64_t squares,
                                                             int *total, int *waiting) {
    int count = 0;
    int material = 0;
    // Squares in ascending order, lowest set bit first.
    for (; squares != 0; squares &= squares - 1) {
        int sq = __builtin_ctzll(squares);
        int piece = square_piece[sq];
        *total += fixed_piece_values.value[color][piece][sq];
        material += non_pawn_value[piece];
        if (piece == PAWN) {
            int r = row_of(sq), f = column_of(sq) + 1;
            if (color == WHITE) {
                if (r > file_pawn_row[WHITE][f]) file_pawn_row[WHITE][f] = r;
            } else {
                if (r < file_pawn_row[BLACK][f]) file_pawn_row[BLACK][f] = r;
            }
        }
        waiting[count] = sq;
        count += waits_for_structure[piece];
    }
    piece_material[color] = material;
    return count;
}

// Second pass: the pawns, rooks and kings of one colour, the phase judged
// against the other colour's non-pawn material.
static inline __attribute__((always_inline)) int structure_terms(int color, const int *waiting,
                                                                 int count) {
    int middle_game = piece_material[color ^ 1] > MIDDLE_GAME_MATERIAL;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        int sq = waiting[k];
        int t = color == WHITE ? sq : flip_square[sq];
        switch (square_piece[sq]) {
        case PAWN:
            if (middle_game)
                v += color == WHITE ? eval_white_pawn(sq) : eval_black_pawn(sq);
            else
                v += pawn_table_eg[t];
            break;
        case ROOK:
            v += eval_rook(color, sq, t);
            break;
        default:  // KING
            if (middle_game)
                v += color == WHITE ? eval_white_king(sq) : eval_black_king(sq);
            else
                v += king_table_eg[t];
            break;
        }
    }
    return v;
}

int evaluate() {
    // 1. Reset the scratch state, sentinel files included.
    memcpy(file_pawn_row, empty_file_rows, sizeof file_pawn_row);

    // 2. First pass: material, rearmost pawns, and the terms that need
    // nothing else. Pawns, rooks and kings depend on the whole pawn
    // structure or on the material, so their squares wait for step 3.
    int total[2] = {0, 0};
    int waiting[2][64];
#ifdef __SSE2__
    packed_colors colors = pack_colors();
    uint64_t white = color_mask(colors, WHITE), black = color_mask(colors, BLACK);
#else
    uint64_t white = squares_of_color(WHITE), black = squares_of_color(BLACK);
#endif
    int white_count = scan_pieces(WHITE, white, &total[WHITE], waiting[WHITE]);
    int black_count = scan_pieces(BLACK, black, &total[BLACK], waiting[BLACK]);

    // 3. Second pass: pawns, rooks and kings.
    total[WHITE] += structure_terms(WHITE, waiting[WHITE], white_count);
    total[BLACK] += structure_terms(BLACK, waiting[BLACK], black_count);

    // 4. From the side to move's point of view.
    return side_to_move == WHITE ? total[WHITE] - total[BLACK] : total[BLACK] - total[WHITE];
}
