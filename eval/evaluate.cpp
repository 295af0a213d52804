// The static evaluation: material, piece-square tables, pawn structure,
// rook files and king shelter, with a per-side choice of game phase.
#include "eval.h"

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
static int pawn_material[2];

// Shelter penalty of file f for White's king, 0 down to -40.
static int white_shield_penalty(int f) {
    int penalty = 0;
    int own = file_pawn_row[WHITE][f];
    if (own == 6) penalty += 0;
    else if (own == 5) penalty -= 10;
    else if (own == 0) penalty -= 25;
    else penalty -= 20;
    int enemy = file_pawn_row[BLACK][f];
    if (enemy == 7) penalty -= 15;
    else if (enemy == 5) penalty -= 10;
    else if (enemy == 4) penalty -= 5;
    return penalty;
}

// Shelter penalty of file f for Black's king, 0 down to -40.
static int black_shield_penalty(int f) {
    int penalty = 0;
    int own = file_pawn_row[BLACK][f];
    if (own == 1) penalty += 0;
    else if (own == 2) penalty -= 10;
    else if (own == 7) penalty -= 25;
    else penalty -= 20;
    int enemy = file_pawn_row[WHITE][f];
    if (enemy == 0) penalty -= 15;
    else if (enemy == 2) penalty -= 10;
    else if (enemy == 3) penalty -= 5;
    return penalty;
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

int evaluate() {
    // 1. Reset the scratch state, sentinel files included.
    for (int f = 0; f < 10; ++f) {
        file_pawn_row[WHITE][f] = 0;
        file_pawn_row[BLACK][f] = 7;
    }
    piece_material[WHITE] = piece_material[BLACK] = 0;
    pawn_material[WHITE] = pawn_material[BLACK] = 0;

    // 2. First pass: material and each file's rearmost pawn.
    for (int sq = 0; sq < 64; ++sq) {
        int color = square_color[sq];
        if (color == EMPTY) continue;
        int piece = square_piece[sq];
        if (piece == PAWN) {
            pawn_material[color] += piece_value[PAWN];
            int r = row_of(sq), f = column_of(sq) + 1;
            if (color == WHITE) {
                if (r > file_pawn_row[WHITE][f]) file_pawn_row[WHITE][f] = r;
            } else {
                if (r < file_pawn_row[BLACK][f]) file_pawn_row[BLACK][f] = r;
            }
        } else {
            piece_material[color] += piece_value[piece];
        }
    }

    // 3. Totals start from material.
    int total[2];
    total[WHITE] = piece_material[WHITE] + pawn_material[WHITE];
    total[BLACK] = piece_material[BLACK] + pawn_material[BLACK];

    // 4. Second pass: positional terms, the phase judged per colour.
    for (int sq = 0; sq < 64; ++sq) {
        int color = square_color[sq];
        if (color == EMPTY) continue;
        int enemy_material = piece_material[color ^ 1];
        int t = color == WHITE ? sq : flip_square[sq];
        switch (square_piece[sq]) {
        case PAWN:
            if (enemy_material > MIDDLE_GAME_MATERIAL)
                total[color] += color == WHITE ? eval_white_pawn(sq) : eval_black_pawn(sq);
            else
                total[color] += pawn_table_eg[t];
            break;
        case KNIGHT:
            total[color] += color == WHITE ? knight_table_white[sq] : knight_table_black[t];
            break;
        case BISHOP:
            total[color] += bishop_table[t];
            break;
        case ROOK:
            total[color] += eval_rook(color, sq, t);
            break;
        case QUEEN:
            total[color] += queen_table[t];
            break;
        case KING:
            if (enemy_material > MIDDLE_GAME_MATERIAL)
                total[color] += color == WHITE ? eval_white_king(sq) : eval_black_king(sq);
            else
                total[color] += king_table_eg[t];
            break;
        }
    }

    // 5. From the side to move's point of view.
    return side_to_move == WHITE ? total[WHITE] - total[BLACK] : total[BLACK] - total[WHITE];
}
