// The static evaluation: material, piece-square tables, pawn structure,
// rook files and king shelter, with a per-side choice of game phase.
//
// The pieces are found as square masks (bit s for square s) and the pawn
// structure is read from the pawns' masks, so each call recomputes
// everything from the board with few branches for the processor to guess.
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

// The squares of file a; shifted by the column, those of any file.
static const uint64_t FILE_A_SQUARES = 0x0101010101010101ULL;

// Scratch state, rewritten by every evaluate call.
static uint64_t pawns_of[2];   // [colour]: the squares of its pawns
static int piece_material[2];  // [colour]: non-pawn material, the phase measure

static inline uint64_t file_squares(int column) { return FILE_A_SQUARES << column; }

// Row of the rearmost pawn of a colour on a file (numbered 1 to 8), the one
// nearest its own side: White's highest square there, Black's lowest. A file
// without one reads row 0 for White and row 7 for Black (the extra bit);
// neither hides a real pawn, which never stands on rank 8 or rank 1.
static inline int rearmost_white_row(int f) {
    return (63 - __builtin_clzll((pawns_of[WHITE] & file_squares(f - 1)) | 1)) >> 3;
}
static inline int rearmost_black_row(int f) {
    return __builtin_ctzll((pawns_of[BLACK] & file_squares(f - 1)) | (1ULL << 63)) >> 3;
}

// Shelter penalty parts, by the row of the rearmost pawn on the file
// (0 / 7 meaning none): own pawn on the second rank 0, third rank -10, none
// -25, elsewhere -20; enemy pawn absent -15, on our third rank -10, fourth -5.
static const int white_shield_own[8] = {-25, -20, -20, -20, -20, -10, 0, -20};
static const int white_shield_enemy[8] = {0, 0, 0, 0, -5, -10, 0, -15};
static const int black_shield_own[8] = {-20, 0, -10, -20, -20, -20, -20, -25};
static const int black_shield_enemy[8] = {-15, 0, -10, -5, 0, 0, 0, 0};

// Shelter penalty of file f for White's king, 0 down to -40.
static inline int white_shield_penalty(int f) {
    return white_shield_own[rearmost_white_row(f)] + white_shield_enemy[rearmost_black_row(f)];
}

// Shelter penalty of file f for Black's king, 0 down to -40.
static inline int black_shield_penalty(int f) {
    return black_shield_own[rearmost_black_row(f)] + black_shield_enemy[rearmost_white_row(f)];
}

// Middle-game term of a pawn: table, doubled (an own pawn behind it on its
// file), isolated (no own pawn beside), else backward (every own pawn beside
// is ahead of it), passed (no enemy pawn ahead on its file or beside). The
// tests are summed as 0/1 values: which pawns are doubled or passed is what
// a processor cannot guess.
static inline int eval_pawn(int color, int sq) {
    uint64_t own = pawns_of[color], enemy = pawns_of[color ^ 1];
    int r = row_of(sq);
    int v = pawn_table_mg[color == WHITE ? sq : flip_square[sq]];
    v += ((own & pawn_masks.behind_on_file[color][sq]) != 0) * DOUBLED_PAWN;
    int isolated = (own & pawn_masks.adjacent_files[column_of(sq)]) == 0;
    int backward = !isolated & ((own & pawn_masks.level_or_behind_beside[color][sq]) == 0);
    v += isolated * ISOLATED_PAWN + backward * BACKWARD_PAWN;
    int passed = (enemy & pawn_masks.ahead_on_three_files[color][sq]) == 0;
    v += passed * (color == WHITE ? 7 - r : r) * PASSED_PAWN_PER_RANK;
    return v;
}

static int eval_white_pawn(int sq) { return eval_pawn(WHITE, sq); }
static int eval_black_pawn(int sq) { return eval_pawn(BLACK, sq); }

// Penalty for open files at and beside a king on the d- or e-file (files
// numbered 1 to 8 from the king's column on); the same test for both colours.
static int open_centre_penalty(int column) {
    int v = 0;
    for (int f = column; f <= column + 2; ++f)
        if (((pawns_of[WHITE] | pawns_of[BLACK]) & file_squares(f - 1)) == 0) v += KING_OPEN_CENTRE_FILE;
    return v;
}

static inline int shield_penalty(int color, int f) {
    return color == WHITE ? white_shield_penalty(f) : black_shield_penalty(f);
}

// Middle-game king term: table plus shelter, scaled by the opposing
// material. The divisions truncate toward zero.
static inline int eval_king(int color, int sq) {
    int k = column_of(sq);
    int v = king_table_mg[color == WHITE ? sq : flip_square[sq]];
    if (k <= 2)
        v += shield_penalty(color, 1) + shield_penalty(color, 2) + shield_penalty(color, 3) / 2;
    else if (k >= 5)
        v += shield_penalty(color, 8) + shield_penalty(color, 7) + shield_penalty(color, 6) / 2;
    else
        v += open_centre_penalty(k);
    return v * piece_material[color ^ 1] / SHELTER_SCALE;
}

static int eval_white_king(int sq) { return eval_king(WHITE, sq); }
static int eval_black_king(int sq) { return eval_king(BLACK, sq); }

// Rook term: open or half-open file with its table entry, seventh rank.
static int eval_rook(int color, int sq, int table_index) {
    uint64_t file = file_squares(column_of(sq));
    int v = 0;
    if ((pawns_of[color] & file) == 0) {
        v += (pawns_of[color ^ 1] & file) == 0 ? ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE;
        v += rook_table[table_index];
    }
    if (row_of(sq) == (color == WHITE ? 1 : 6)) v += ROOK_ON_SEVENTH;
    return v;
}

// Material and positional terms of one colour's knights, bishops, rooks and
// queens; sets piece_material[color], the phase measure.
static inline __attribute__((always_inline)) int eval_pieces(int color, const uint64_t *pieces) {
    int v = 0, material = 0;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
        for (uint64_t squares = pieces[piece]; squares != 0; squares &= squares - 1) {
            int sq = __builtin_ctzll(squares);
            v += fixed_piece_values.value[color][piece][sq];
            material += piece_value[piece];
            if (piece == ROOK) v += eval_rook(color, sq, color == WHITE ? sq : flip_square[sq]);
        }
    }
    piece_material[color] = material;
    return v;
}

// Pawns and king of one colour, by the phase the other colour's non-pawn
// material sets.
static inline __attribute__((always_inline)) int eval_pawns_and_king(int color, const uint64_t *pieces) {
    int v = 0;
    if (piece_material[color ^ 1] > MIDDLE_GAME_MATERIAL) {
        for (uint64_t squares = pieces[PAWN]; squares != 0; squares &= squares - 1) {
            int sq = __builtin_ctzll(squares);
            v += piece_value[PAWN] + (color == WHITE ? eval_white_pawn(sq) : eval_black_pawn(sq));
        }
        for (uint64_t squares = pieces[KING]; squares != 0; squares &= squares - 1) {
            int sq = __builtin_ctzll(squares);
            v += color == WHITE ? eval_white_king(sq) : eval_black_king(sq);
        }
    } else {
        for (uint64_t squares = pieces[PAWN]; squares != 0; squares &= squares - 1) {
            int sq = __builtin_ctzll(squares);
            v += piece_value[PAWN] + pawn_table_eg[color == WHITE ? sq : flip_square[sq]];
        }
        for (uint64_t squares = pieces[KING]; squares != 0; squares &= squares - 1) {
            int sq = __builtin_ctzll(squares);
            v += king_table_eg[color == WHITE ? sq : flip_square[sq]];
        }
    }
    return v;
}

int evaluate() {
    // 1. Each colour's pieces of each kind, as square masks.
    packed_board colors = pack_board(square_color), kinds = pack_board(square_piece);
    uint64_t white = squares_with(colors, WHITE), black = squares_with(colors, BLACK);
    uint64_t white_pieces[6], black_pieces[6];
#pragma GCC unroll 6
    for (int piece = PAWN; piece <= KING; ++piece) {
        uint64_t squares = squares_with(kinds, piece);
        white_pieces[piece] = squares & white;
        black_pieces[piece] = squares & black;
    }
    pawns_of[WHITE] = white_pieces[PAWN];
    pawns_of[BLACK] = black_pieces[PAWN];

    // 2. Knights, bishops, rooks and queens; their material sets the phase.
    int white_total = eval_pieces(WHITE, white_pieces);
    int black_total = eval_pieces(BLACK, black_pieces);

    // 3. Pawns and kings, each colour judged by the other's material.
    white_total += eval_pawns_and_king(WHITE, white_pieces);
    black_total += eval_pawns_and_king(BLACK, black_pieces);

    // 4. From the side to move's point of view.
    return side_to_move == WHITE ? white_total - black_total : black_total - white_total;
}
