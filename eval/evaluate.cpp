// The static evaluation: material, piece-square tables, pawn structure,
// rook files and king shelter, with a per-side choice of game phase. Every
// term is written once, for a colour; the single weights are in eval.h, the
// tables in eval_tables.cpp.
//
// The pieces are found as square masks (bit s for square s) and the pawn
// structure is read from the pawns' masks, so each call recomputes
// everything from the board with few branches for the processor to guess.
#include "eval.h"

#include "../rules/rules.h"

// The squares of file a; shifted by the column, those of any file.
static const uint64_t FILE_A_SQUARES = 0x0101010101010101ULL;

// Scratch state, rewritten by every evaluate call.
static uint64_t pawns_of[2];   // [colour]: the squares of its pawns
static int piece_material[2];  // [colour]: non-pawn material, the phase measure

void reset_eval_state() {
    pawns_of[WHITE] = pawns_of[BLACK] = 0;
    piece_material[WHITE] = piece_material[BLACK] = 0;
}

static inline uint64_t file_squares(int column) { return FILE_A_SQUARES << column; }

// The index of a colour's piece on sq into the tables, written from White's side.
static inline int table_index(int color, int sq) { return color == WHITE ? sq : flip_square[sq]; }

// Row of the rearmost pawn of a colour on a file (numbered 1 to 8), the one
// nearest its own side: White's highest square there, Black's lowest. A file
// without one reads row 0 for White and row 7 for Black (the extra bit);
// neither hides a real pawn, which never stands on rank 8 or rank 1.
static inline int rearmost_row(int color, int f) {
    uint64_t pawns = pawns_of[color] & file_squares(f - 1);
    return color == WHITE ? row_of(highest_square(pawns | 1)) : row_of(lowest_square(pawns | (1ULL << 63)));
}

// Shelter penalty of file f in front of a colour's king, 0 down to -40.
static inline int shield_penalty(int color, int f) {
    return shield_own[color][rearmost_row(color, f)] + shield_enemy[color][rearmost_row(color ^ 1, f)];
}

// Middle-game term of a pawn: table, doubled (an own pawn behind it on its
// file), isolated (no own pawn beside), else backward (every own pawn beside
// is ahead of it), passed (no enemy pawn ahead on its file or beside). The
// tests are summed as 0/1 values: which pawns are doubled or passed is what
// a processor cannot guess.
static inline int eval_pawn(int color, int sq) {
    uint64_t own = pawns_of[color], enemy = pawns_of[color ^ 1];
    int r = row_of(sq);
    int v = pawn_table_mg[table_index(color, sq)];
    v += ((own & pawn_masks.behind_on_file[color][sq]) != 0) * DOUBLED_PAWN;
    int isolated = (own & pawn_masks.adjacent_files[column_of(sq)]) == 0;
    int backward = !isolated & ((own & pawn_masks.level_or_behind_beside[color][sq]) == 0);
    v += isolated * ISOLATED_PAWN + backward * BACKWARD_PAWN;
    int passed = (enemy & pawn_masks.ahead_on_three_files[color][sq]) == 0;
    v += passed * (color == WHITE ? 7 - r : r) * PASSED_PAWN_PER_RANK;
    return v;
}

// Penalty for open files at and beside a king on the d- or e-file (files
// numbered 1 to 8 from the king's column on); the same test for both colours.
static int open_centre_penalty(int column) {
    int v = 0;
    for (int f = column; f <= column + 2; ++f)
        if (((pawns_of[WHITE] | pawns_of[BLACK]) & file_squares(f - 1)) == 0) v += KING_OPEN_CENTRE_FILE;
    return v;
}

// Middle-game king term: table plus shelter, scaled by the opposing
// material. The divisions truncate toward zero.
static inline int eval_king(int color, int sq) {
    int k = column_of(sq);
    int v = king_table_mg[table_index(color, sq)];
    if (k <= 2)
        v += shield_penalty(color, 1) + shield_penalty(color, 2) + shield_penalty(color, 3) / 2;
    else if (k >= 5)
        v += shield_penalty(color, 8) + shield_penalty(color, 7) + shield_penalty(color, 6) / 2;
    else
        v += open_centre_penalty(k);
    return v * piece_material[color ^ 1] / SHELTER_SCALE;
}

// Rook term: open or half-open file with its table entry, seventh rank.
static inline int eval_rook(int color, int sq) {
    uint64_t file = file_squares(column_of(sq));
    int v = 0;
    if ((pawns_of[color] & file) == 0) {
        v += (pawns_of[color ^ 1] & file) == 0 ? ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE;
        v += rook_table[table_index(color, sq)];
    }
    if (row_of(sq) == (color == WHITE ? 1 : 6)) v += ROOK_ON_SEVENTH;
    return v;
}

// Material and positional terms of one colour's knights, bishops, rooks and
// queens; sets piece_material[color], the phase measure. This and the next
// are forced inline for each colour: left to the compiler, the benchmark
// runs 9% more instructions (callgrind, "bench").
static inline __attribute__((always_inline)) int eval_pieces(int color, const uint64_t *pieces) {
    int v = 0, material = 0;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
        for (uint64_t squares = pieces[piece]; squares != 0; squares &= squares - 1) {
            int sq = lowest_square(squares);
            v += fixed_piece_values.value[color][piece][sq];
            material += piece_value[piece];
            if (piece == ROOK) v += eval_rook(color, sq);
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
        for (uint64_t squares = pieces[PAWN]; squares != 0; squares &= squares - 1)
            v += piece_value[PAWN] + eval_pawn(color, lowest_square(squares));
        for (uint64_t squares = pieces[KING]; squares != 0; squares &= squares - 1)
            v += eval_king(color, lowest_square(squares));
    } else {
        for (uint64_t squares = pieces[PAWN]; squares != 0; squares &= squares - 1)
            v += piece_value[PAWN] + pawn_table_eg[table_index(color, lowest_square(squares))];
        for (uint64_t squares = pieces[KING]; squares != 0; squares &= squares - 1)
            v += king_table_eg[table_index(color, lowest_square(squares))];
    }
    return v;
}

int evaluate() {
    // 1. Each colour's pieces of each kind, as square masks.
    packed_board colors = pack_board(square_color), kinds = pack_board(square_piece);
    uint64_t white = squares_with(colors, WHITE), black = squares_with(colors, BLACK);
    uint64_t white_pieces[6], black_pieces[6];
    // Unrolled: 1.3% fewer instructions in the benchmark (callgrind).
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
