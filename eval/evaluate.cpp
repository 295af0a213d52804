// The static evaluation: material, piece-square tables, pawn structure,
// rook files and king shelter, with a per-side choice of game phase. Every
// term is written once, for a colour; the single weights are in eval.h, the
// tables in eval_tables.cpp.
//
// What needs nothing but a piece's square, its material and the knights',
// bishops' and queens' table entries, the position keeps summed
// (placed_value); what depends on the pawns alone comes from the pawn cache;
// the rest, rooks and kings, is read from the position's square masks.
#include "eval.h"

// The squares of file a; shifted by the column, those of any file.
static const uint64_t FILE_A_SQUARES = 0x0101010101010101ULL;

// Scratch state, rewritten by every evaluate call.
static uint64_t pawns_of[2];  // [colour]: the squares of its pawns
// The pawn cache (eval.h).
static pawn_entry pawn_cache[PAWN_CACHE_SIZE];

void reset_eval_state() {
    pawns_of[WHITE] = pawns_of[BLACK] = 0;
    for (pawn_entry &entry : pawn_cache) entry = pawn_entry{};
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

// Middle-game term of a pawn, its material aside: table, doubled (an own
// pawn behind it on its file), isolated (no own pawn beside), else backward
// (every own pawn beside is ahead of it), passed (no enemy pawn ahead on its
// file or beside). The tests are summed as 0/1 values: which pawns are
// doubled or passed is what a processor cannot guess.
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

// Fills an entry with the pawn terms of the structure in pawns_of.
static void fill_pawn_entry(pawn_entry &entry) {
    entry.pawns[WHITE] = pawns_of[WHITE];
    entry.pawns[BLACK] = pawns_of[BLACK];
    for (int color = WHITE; color <= BLACK; ++color) {
        int middle = 0, end = 0;
        for (uint64_t squares = pawns_of[color]; squares != 0; squares &= squares - 1) {
            int sq = lowest_square(squares);
            middle += eval_pawn(color, sq);
            end += pawn_table_eg[table_index(color, sq)];
        }
        entry.middle_game[color] = middle;
        entry.end_game[color] = end;
        entry.shelter[color][0] = shield_penalty(color, 1) + shield_penalty(color, 2) + shield_penalty(color, 3) / 2;
        entry.shelter[color][1] = shield_penalty(color, 8) + shield_penalty(color, 7) + shield_penalty(color, 6) / 2;
    }
    entry.open_centre[0] = open_centre_penalty(3);
    entry.open_centre[1] = open_centre_penalty(4);
    entry.filled = 1;
}

// The cache's entry for the structure in pawns_of, filled on a miss. The
// place comes from both masks mixed by multiplication, whose top bits
// depend on every pawn.
static inline const pawn_entry &pawn_terms() {
    uint64_t mixed = (pawns_of[WHITE] ^ (pawns_of[BLACK] * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
    pawn_entry &entry = pawn_cache[mixed >> 52];
    static_assert(PAWN_CACHE_SIZE == 1 << 12, "the index takes the top 12 bits");
    if (!entry.filled || entry.pawns[WHITE] != pawns_of[WHITE] || entry.pawns[BLACK] != pawns_of[BLACK])
        fill_pawn_entry(entry);
    return entry;
}

// Middle-game king term: table plus shelter, scaled by the opposing
// material. The divisions truncate toward zero.
static inline int eval_king(int color, int sq, const pawn_entry &pawns) {
    int k = column_of(sq);
    int v = king_table_mg[table_index(color, sq)];
    if (k <= 2)
        v += pawns.shelter[color][0];
    else if (k >= 5)
        v += pawns.shelter[color][1];
    else
        v += pawns.open_centre[k - 3];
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

// One colour's total beyond its placed values: rooks, and pawns and king by
// the phase the other colour's non-pawn material sets. Forced inline for
// each colour: left to the compiler, the benchmark ran 9% more instructions
// (callgrind, "bench").
static inline __attribute__((always_inline)) int eval_side(int color, const pawn_entry &pawns) {
    uint64_t own = color_squares[color];
    int v = placed_value[color];
    for (uint64_t squares = piece_squares[ROOK] & own; squares != 0; squares &= squares - 1)
        v += eval_rook(color, lowest_square(squares));
    uint64_t kings = piece_squares[KING] & own;
    if (piece_material[color ^ 1] > MIDDLE_GAME_MATERIAL) {
        v += pawns.middle_game[color];
        for (; kings != 0; kings &= kings - 1) v += eval_king(color, lowest_square(kings), pawns);
    } else {
        v += pawns.end_game[color];
        for (; kings != 0; kings &= kings - 1) v += king_table_eg[table_index(color, lowest_square(kings))];
    }
    return v;
}

int evaluate() {
    pawns_of[WHITE] = piece_squares[PAWN] & color_squares[WHITE];
    pawns_of[BLACK] = piece_squares[PAWN] & color_squares[BLACK];
    const pawn_entry &pawns = pawn_terms();
    int white_total = eval_side(WHITE, pawns);
    int black_total = eval_side(BLACK, pawns);
    return side_to_move == WHITE ? white_total - black_total : black_total - white_total;
}
